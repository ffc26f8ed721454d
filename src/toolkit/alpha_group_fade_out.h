#pragma once
#include <memory>
#include <string>

#include "frame/engine.h"

namespace pizzeria {

// A message line that shows a text at full opacity and then fades away, on real time.
class AlphaGroupFadeOut : public Component {
public:
    static constexpr double kHoldSeconds = 0.5;  // real seconds before the fade starts
    static constexpr double kStepSeconds = 0.08;
    static constexpr float kFadeRate = 4;  // alpha per second of frame time

    Text* txt = nullptr;
    CanvasGroup* group = nullptr;
    float alpha = 1;

    void SetText(const std::string& pTxt);
    void OnDisable() override;

private:
    Sequence Fade();
    void ApplyAlpha(float a);
    SequenceHandle fade_;
    std::shared_ptr<void> pace_;  // the window's frame rate, held while the line shows and fades
};

}  // namespace pizzeria
