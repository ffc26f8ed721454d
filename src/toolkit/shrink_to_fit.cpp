#include "toolkit/shrink_to_fit.h"

#include <cmath>

#include "platform/render/drawable.h"
#include "platform/time.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {
using namespace platform::render;

bool ShrinkToFit::Fits(float fontSize, float scale, float width, float height, bool wrap) const {
    TextStyle style;
    style.fontSize = fontSize;
    style.wrap = wrap;
    const TextBlock block = LayOutText(text->text, style, width * scale, TextMetrics::Active(), scale);
    return block.size.x <= width * scale && block.size.y <= height * scale;
}

float ShrinkToFit::Largest(float scale, float width, float height, bool wrap) const {
    if (Fits(maxFontSize_, scale, width, height, wrap)) return maxFontSize_;
    // Fonts are drawn at whole pixel sizes: try each from the authored one down.
    const int top = int(std::floor(maxFontSize_ * scale)), bottom = std::max(1, int(std::ceil(minFontSize * scale)));
    for (int px = top; px >= bottom; --px)
        if (Fits(float(px) / scale, scale, width, height, wrap)) return float(px) / scale;
    return float(bottom) / scale;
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
    const float scale = UiRect::pixelsPerUnit * std::abs(f.scale.y);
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
                      &TextMetrics::Active() == lastMetrics_ && std::abs(scale - lastScale_) <= 0.02f * lastScale_;
    if (same) return;
    Fit();
}

void ShrinkToFit::Fit() {
    if (!text) return;
    auto* ui = gameObject().GetComponent<UiRect>();
    if (!ui) return;
    const UiFrame f = ResolveUiFrame(*ui);
    const float scale = std::max(1e-4f, UiRect::pixelsPerUnit * std::abs(f.scale.y));
    if (maxFontSize_ == 0) maxFontSize_ = text->fontSize;
    lastText_ = text->text;
    lastWidth_ = f.localRect.w, lastHeight_ = f.localRect.h, lastScale_ = scale;
    lastMetrics_ = &TextMetrics::Active();
    auto* layout = gameObject().GetComponent<TextLayoutOptions>();
    bool wrap = layout ? layout->wrap : true;
    if (oneLine) {
        wrap = false;
        if (wrapBelow > 0 && Largest(scale, f.localRect.w, f.localRect.h, false) < wrapBelow * maxFontSize_) wrap = true;
        if (!layout) layout = gameObject().AddComponent<TextLayoutOptions>();
        layout->wrap = wrap;
    }
    const float size = Largest(scale, f.localRect.w, f.localRect.h, wrap);
    text->fontSize = size;
    lastAuthored_ = size;
}

}  // namespace pizzeria
