/*
 * Runs a filling work bar, a boost with its recharge, and a stopwatch. Starting one registers it
 * with UpdateManager, which then calls its MyUpdate until it finishes or is paused. The bar and
 * the boost sum frame deltas, while the stopwatch subtracts a start time from the clock.
 */
#include "frame/timed_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/update_manager.h"

namespace pizzeria {
namespace {
std::string TwoDigits(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}
void Register(IUpdatable* u) {
    if (UpdateManager::Instance) UpdateManager::Instance->Add(u);
}
}  // namespace

void LoadAction::StartLoad(float pTime, std::function<void()> pAction) {
    onFinish = std::move(pAction);
    // Stored as the reciprocal: a 4-second load gives 0.25, so the fill reaches 1 when currTime is
    // 4.
    maxTime = 1.0f / pTime;
    currTime = 0;
    if (imageFill) imageFill->SetFillAmount(0);
    gameObject().SetActive(true);
    Register(this);
}

void LoadAction::MyUpdate() {
    currTime += Time::deltaTime();
    float fill = currTime * maxTime;
    if (imageFill) {
        imageFill->SetFillAmount(fill);
        fill = imageFill->fillAmount();
    }
    if (fill >= 1) {
        // Must come before the callback: if that calls StartLoad, the object is back in the list,
        // which the check below reads as a new load and keeps the bar shown.
        UnregisterUpdatable(this);
        // The callback may start the next load on this bar; it runs while the bar is still shown.
        if (onFinish) {
            // A copy is run because a StartLoad from inside the callback overwrites onFinish.
            auto done = onFinish;
            done();
        }
        if (!UpdateManager::Instance || std::find(UpdateManager::Instance->updatables.begin(),
                                                  UpdateManager::Instance->updatables.end(),
                                                  static_cast<IUpdatable*>(this)) ==
                                            UpdateManager::Instance->updatables.end())
            gameObject().SetActive(false);
    }
}

void BoostAction::StartBoost(std::function<void()> pOnBoostFinish) {
    onBoostFinish = std::move(pOnBoostFinish);
    currTime = 0;
    boostStarted = true;
    SetShown(boostButtonObj, false);
    if (timeText) timeText->gameObject().SetActive(true);
    Register(this);
}

void BoostAction::RestoreBoost() {
    UnregisterUpdatable(this);
    currTime = 0;
    SetShown(boostButtonObj, true);
    if (timeText) timeText->gameObject().SetActive(false);
    SetShown(adButtonObj, false);
}

void BoostAction::MyUpdate() {
    currTime += Time::deltaTime();
    const float t = currTime;
    const int s = int(t);
    if (boostStarted) {
        SetText(timeText, "0:" + TwoDigits(boostdurationSeconds - s));
        if (t >= float(boostdurationSeconds)) {
            // The object stays registered, so the same clock restarts from zero for the recharge.
            currTime = 0;
            boostStarted = false;
            SetShown(adButtonObj, true);
            if (onBoostFinish) onBoostFinish();
        }
        return;
    }
    // At s = 60 the product is 1.002, so m drops from 4 to 3 just as the seconds wrap to 59. At s
    // = 300 m would be -1, hence the floor at 0.
    int m = boostRechergeMins - int(float(s) * secondsRation);
    if (m < 0) m = 0;
    const int seconds = 59 - (s % 60);
    SetText(timeText, std::to_string(m) + ":" + TwoDigits(seconds));
    if (t > float(boostRechergeSeconds)) {
        SetShown(boostButtonObj, true);
        if (timeText) timeText->gameObject().SetActive(false);
        SetShown(adButtonObj, false);
        UnregisterUpdatable(this);
    }
}

void MagicTimer::StartMe() {
    startTime = Time::time();
    Register(this);
}
void MagicTimer::PuaseTimer() { UnregisterUpdatable(this); }
void MagicTimer::ResumeTimer() {
    // Leaves the pause out of the count: 50 seconds elapsed and a clock at 120 give a start of 70.
    startTime = Time::time() - elapsedTime;
    Register(this);
}
float MagicTimer::GetElapsedSeconds() const { return std::fmod(elapsedTime, 60.0f); }
float MagicTimer::GetElapsedMinutes() const { return elapsedTime * secDecimal; }
void MagicTimer::MyUpdate() {
    elapsedTime = Time::time() - startTime;
    const int s = int(elapsedTime);
    SetText(timerText, TwoDigits(s / 60) + ":" + TwoDigits(s % 60));
}

}  // namespace pizzeria
