#include "toolkit/alpha_group_fade_out.h"

#include <algorithm>

namespace pizzeria {

void AlphaGroupFadeOut::SetText(const std::string& pTxt) {
    CancelInvoke("Hide");
    gameObject().SetActive(true);
    if (fade_) StopCoroutine(fade_);
    if (txt) txt->text = pTxt;
    ApplyAlpha(1);
    // Each step lowers the alpha by a frame's time: frames at the display's rate keep the fade to its length.
    if (!pace_) pace_ = world().HoldFrameRate();
    fade_ = StartCoroutine(Fade());
}

void AlphaGroupFadeOut::ApplyAlpha(float a) {
    alpha = a;
    if (group) group->alpha = std::clamp(a, 0.0f, 1.0f);
}

Sequence AlphaGroupFadeOut::Fade() {
    co_await WaitRealSeconds(kHoldSeconds);
    while (alpha > 0) {
        ApplyAlpha(alpha - kFadeRate * Time::deltaTime());
        co_await WaitRealSeconds(kStepSeconds);
    }
    ApplyAlpha(0);
    pace_.reset();
    // Hidden from outside the sequence: deactivating the object ends the sequence that runs.
    Invoke("Hide", 0, [this] { gameObject().SetActive(false); });
}

void AlphaGroupFadeOut::OnDisable() {
    if (fade_) StopCoroutine(fade_);
    fade_ = nullptr;
    pace_.reset();
    ApplyAlpha(0);
}

}  // namespace pizzeria
