#include "toolkit/loading_text.h"

namespace pizzeria {

void LoadingText::Start() {
    // Without a caption set in the scene, the label's own (translated) text is the caption.
    if (loadingTexts.empty() && text) loadingTexts = text->text;
    SetText(text, loadingTexts + ".");
}

void LoadingText::OnEnable() { pace_ = world().HoldFrameRate(); }

void LoadingText::OnDisable() { pace_.reset(); }

void LoadingText::Update() {
    timeCounter += Time::deltaTime() * loadingSpeed;
    if (timeCounter < timeBetweenTexts) return;
    timeCounter = 0;
    if (++index >= 3) {
        index = 0;
        SetText(text, loadingTexts);
    }
    if (text) text->text += ".";
}

}  // namespace pizzeria
