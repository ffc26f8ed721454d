#pragma once
#include <memory>
#include <string>

#include "frame/engine.h"

namespace pizzeria {

// A caption with one, two, then three dots, cycling while something loads.
class LoadingText : public Component {
public:
    Text* text = nullptr;
    std::string loadingTexts;
    float timeBetweenTexts = 0.5f;
    float loadingSpeed = 1.0f;
    float timeCounter = 0;
    int index = 0;

    LoadingText() { ReceiveUpdates(); }
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<void> pace_;  // the dots follow the frames' time: the display's rate while shown
};

}  // namespace pizzeria
