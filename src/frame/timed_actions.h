#pragma once
#include <functional>

#include "frame/engine.h"
#include "frame/lifecycle.h"
#include "frame/update_manager.h"

namespace pizzeria {

// A progress bar that fills over a given time and then calls back: every worker's work step.
class LoadAction : public Component, public IUpdatable {
public:
    Image* imageFill = nullptr;
    float maxTime = 0;   // fill per second
    float currTime = 0;  // seconds since StartLoad
    std::function<void()> onFinish;

    void StartLoad(float pTime, std::function<void()> pAction);
    void MyUpdate() override;
    void OnDestroy() override { UnregisterUpdatable(this); }
};

// A manager's boost: 30 s of boost, then 300 s of recharge, each shown as a countdown.
class BoostAction : public Component, public IUpdatable {
public:
    static constexpr int boostRechergeMins = 4;
    static constexpr int boostRechergeSeconds = 300;
    static constexpr int boostdurationSeconds = 30;
    static constexpr float secondsRation = 0.0167f;

    Text* timeText = nullptr;
    GameObject* boostButtonObj = nullptr;
    GameObject* adButtonObj = nullptr;
    std::function<void()> onBoostFinish;
    float currTime = 0;
    bool boostStarted = false;

    void StartBoost(std::function<void()> pOnBoostFinish);
    void RestoreBoost();
    void MyUpdate() override;
    void OnDestroy() override { UnregisterUpdatable(this); }
};

// A stopwatch of minutes and seconds on the scaled clock; it can be paused and resumed.
class MagicTimer : public Component, public IUpdatable {
public:
    static constexpr float secDecimal = 0.016666668f;
    Text* timerText = nullptr;
    float startTime = 0;
    float elapsedTime = 0;

    void StartMe();
    void PuaseTimer();
    void ResumeTimer();
    float GetElapsedSeconds() const;
    float GetElapsedMinutes() const;
    void MyUpdate() override;
    void OnDestroy() override { UnregisterUpdatable(this); }
};

}  // namespace pizzeria
