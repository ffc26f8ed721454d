#include "toolkit/shrink_to_fit.h"

#include <cmath>

#include "platform/render/drawable.h"
#include "platform/time.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_rect.h"
#include "platform/world.h"

namespace pizzeria {
using namespace platform::render;

bool ShrinkToFit::Fits(float fontSize, float scale, float width, float height, bool wrap) const {
    TextStyle style;
    style.fontSize = fontSize;
    style.wrap = wrap;
    style.minPixels = TextFloor::pixels;
    const TextBlock block = LayOutText(text->text, style, width * scale, TextMetrics::Active(), scale);
    return block.size.x <= width * scale && block.size.y <= height * scale;
}

float ShrinkToFit::Largest(float scale, float width, float height, bool wrap) const {
    // Authored below the floor, it is drawn at the floor: its size says so.
    const float authored = std::max(maxFontSize_, float(Bottom(scale)) / scale);
    if (Fits(authored, scale, width, height, wrap)) return authored;
    // Fonts are drawn at whole pixel sizes: try each from the authored one down.
    const int top = int(std::floor(maxFontSize_ * scale)), bottom = Bottom(scale);
    for (int px = top; px >= bottom; --px)
        if (Fits(float(px) / scale, scale, width, height, wrap)) return float(px) / scale;
    return float(bottom) / scale;
}

float ShrinkToFit::RestingScale(const UiFrame& f) const {
    float scale = UiRect::pixelsPerUnit * std::abs(f.scale.y);
    // The nearest moving picture at or above it, looked for again only when the hierarchy changed.
    const uint64_t version = world().structureVersion();
    if (motionVersion_ != version || (motion_ && motion_->destroying())) {
        motionVersion_ = version;
        motion_ = nullptr;
        for (const platform::Transform* t = &transform(); t && !motion_; t = t->parent())
            motion_ = t->gameObject().GetComponent<MovingPicture>();
    }
    if (motion_ && motion_->scale > 0) scale /= motion_->scale;
    return scale;
}

void ShrinkToFit::Settle() {
    if (!text) return;
    // Frames of the world, not frames drawn: a label looked at long ago is looked at before this frame draws.
    constexpr long kLookEvery = 6;
    const bool newText = !lastMetrics_ || text->fontSize != lastAuthored_ || text->text != lastText_;
    if (newText || platform::Time::frameCount() - lastLook_ >= kLookEvery) Look();
}

void ShrinkToFit::Look() {
    if (!text) return;
    if (!found_) found_ = true, rect_ = gameObject().GetComponent<UiRect>();
    auto* ui = rect_.get();
    if (!ui) return;
    lastLook_ = platform::Time::frameCount();
    const UiFrame f = ResolveUiFrame(*ui);
    const float scale = RestingScale(f);
    if (scale <= 1e-4f) {  // not on the screen (a closed window): fitted when it shows
        // Remembered as seen, so it is looked at again only every few frames (or when its text changes).
        if (maxFontSize_ == 0 || text->fontSize != lastAuthored_) maxFontSize_ = text->fontSize;  // its authored size
        lastText_ = text->text;
        lastAuthored_ = text->fontSize;
        lastScale_ = 0;
        if (!lastMetrics_) lastMetrics_ = &TextMetrics::Active();
        return;
    }
    const bool resized = text->fontSize != lastAuthored_;  // set from outside: the new authored size
    if (resized) maxFontSize_ = text->fontSize;
    const bool same = !resized && text->text == lastText_ && f.localRect.w == lastWidth_ && f.localRect.h == lastHeight_ &&
                      TextFloor::pixels == lastFloor_ &&
                      &TextMetrics::Active() == lastMetrics_ && std::abs(scale - lastScale_) <= 0.02f * lastScale_;
    if (same) return;
    Fit();
}

void ShrinkToFit::CutToFit(float size, float scale, float width, float height) {
    const std::string whole = text->text;
    // Whole characters off the end (never inside a UTF-8 sequence) until the rest and "…" fit.
    std::string cut = whole;
    while (!cut.empty()) {
        size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
        cut.resize(end);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        text->text = cut + "\u2026";
        if (Fits(size, scale, width, height, false)) break;
    }
    wholeText_ = whole;
    cutText_ = text->text;
}

int ShrinkToFit::Bottom(float scale) const {
    return std::max({1, int(std::ceil(minFontSize * scale)), int(std::ceil(TextFloor::pixels - 0.01f))});
}

void ShrinkToFit::Fit() {
    if (!text) return;
    auto* ui = gameObject().GetComponent<UiRect>();
    if (!ui) return;
    // A plate grown for an earlier text starts from its own size again.
    if (grown_ && ui->sizeDelta == grownTo_) ui->sizeDelta = ownSize_;
    grown_ = false;
    UiFrame f = ResolveUiFrame(*ui);
    const float scale = std::max(1e-4f, RestingScale(f));
    if (maxFontSize_ == 0) maxFontSize_ = text->fontSize;
    // A text cut short before is fitted again whole.
    if (!cutText_.empty() && text->text == cutText_) text->text = wholeText_;
    cutText_.clear();
    lastText_ = text->text;
    lastScale_ = scale;
    lastFloor_ = TextFloor::pixels;
    lastMetrics_ = &TextMetrics::Active();
    auto* layout = gameObject().GetComponent<TextLayoutOptions>();
    bool wrap = layout ? layout->wrap : true;
    const float w = f.localRect.w, h = f.localRect.h;
    if (oneLine) {
        // One line while it keeps most of its size, and never below the floor: past that it wraps.
        const float oneLineSize = Largest(scale, w, h, false);
        wrap = wrapBelow > 0 && (oneLineSize < wrapBelow * maxFontSize_ || !Fits(oneLineSize, scale, w, h, false));
        if (!layout) layout = gameObject().AddComponent<TextLayoutOptions>();
        layout->wrap = wrap;
    }
    float size = Largest(scale, w, h, wrap);
    if (cutShort && !wrap && !Fits(size, scale, w, h, false)) {
        size = float(Bottom(scale)) / scale;
        CutToFit(size, scale, w, h);
    }
    text->fontSize = size;
    lastAuthored_ = size;
    lastText_ = text->text;
    if (!Fits(size, scale, w, h, wrap)) {
        // Too much text for the plate even at the floor: the plate grows to hold it (the layout check sees
        // that it still keeps to its place).
        TextStyle style;
        style.fontSize = size;
        style.wrap = wrap;
        style.minPixels = TextFloor::pixels;
        const TextBlock block = LayOutText(text->text, style, w * scale, TextMetrics::Active(), scale);
        ownSize_ = ui->sizeDelta;
        const float needW = std::ceil(block.size.x / scale + 1), needH = std::ceil(block.size.y / scale + 1);
        if (needW > w) ui->SetSizeWithCurrentAnchors(0, needW);
        if (needH > h) ui->SetSizeWithCurrentAnchors(1, needH);
        grownTo_ = ui->sizeDelta;
        grown_ = grownTo_ != ownSize_;
        f = ResolveUiFrame(*ui);
    }
    lastWidth_ = f.localRect.w, lastHeight_ = f.localRect.h;
}

}  // namespace pizzeria
