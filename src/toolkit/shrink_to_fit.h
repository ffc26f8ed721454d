#pragma once
#include <cstdint>
#include <string>

#include "frame/engine.h"
#include "platform/render/drawable.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {

// Lowers a label's font size, never above the size it was authored with, until its text fits the label's rect:
// on one line when the label may not wrap, else wrapped within the rect's height. It never goes below the
// screen's legible floor: a text that does not fit there wraps, and where even that does not fit, the rect
// grows to hold it. It measures at the scale the
// label is drawn (the screen's and its windows'), with the font texts are drawn with, before each frame drawn
// after something of that changed, so a translation, a player's name or a turned screen all keep inside their plates.
class ShrinkToFit : public Component, public platform::render::Settling {
public:
    Ref<Text> text;
    float minFontSize = 14;  // interface units, below the screen's floor (TextFloor) wherever that is higher
    // A label kept to one line (a button's, a title's) while it keeps at least wrapBelow of its authored size;
    // smaller than that, or where one line does not fit at the floor, it wraps onto more lines instead (0: always
    // one line). Sets the label's layout options.
    bool oneLine = false;
    float wrapBelow = 0.7f;
    // A one-line text that is data, not prose (a player's name): where it does not fit at the floor it is cut
    // short with "…" instead of its plate growing. The whole text comes back when there is room for it.
    bool cutShort = false;

    // Before each frame drawn (nothing to do while nothing draws: a headless run pays nothing for its
    // labels): a new text is fitted at once, and the label's place is looked at every few frames (a window
    // opening, a turned screen).
    void Settle() override;
    void Fit();  // now, whatever changed
    float authoredSize() const { return maxFontSize_; }

private:
    void Look();  // fits it again if its text, size or place changed
    bool Fits(float fontSize, float scale, float width, float height, bool wrap) const;
    float Largest(float scale, float width, float height, bool wrap) const;  // the largest size that fits
    int Bottom(float scale) const;
    // Pixels per unit of the label as it stands at rest: a window growing open or shrinking away is fitted at
    // its resting size, so what it shows keeps one layout through the motion.
    float RestingScale(const platform::render::UiFrame& f) const;
    mutable const platform::render::MovingPicture* motion_ = nullptr;
    mutable uint64_t motionVersion_ = 0;
    void CutToFit(float size, float scale, float width, float height);  // cuts the text short with "…"  // the smallest pixel size it may take: the floor

    float maxFontSize_ = 0;  // taken from the label when first fitted
    // Found once; and the world's frame when the label's place was last looked at.
    Ref<platform::render::UiRect> rect_;
    bool found_ = false;
    long long lastLook_ = -1000;
    std::string lastText_;
    float lastScale_ = 0, lastWidth_ = 0, lastHeight_ = 0, lastAuthored_ = 0, lastFloor_ = 0;
    // The rect's own size, and what it was grown to for a text too long for it at the floor.
    platform::Vec2 ownSize_{}, grownTo_{};
    bool grown_ = false;
    const void* lastMetrics_ = nullptr;
    std::string wholeText_, cutText_;  // what a cut text stood for, and what it was cut to
};

}  // namespace pizzeria
