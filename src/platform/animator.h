#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"

namespace platform {

// Plays named motions when triggers are set. It records every trigger (tests and the renderer follow them),
// and a motion may end with an animation event, called when the motion's time has passed.
class Animator : public Component {
public:
    Animator() { ReceiveUpdates(); }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);

    // Declares a motion started by trigger `name` that lasts `seconds` and then calls `onEnd` (may be empty).
    void AddMotion(const std::string& name, float seconds, std::function<void()> onEnd = {});

    const std::vector<std::string>& triggers() const { return history_; }
    const std::string& lastTrigger() const;
    const std::string& state() const { return state_; }  // the motion playing or last played
    float stateTime() const;                              // seconds since it started (while active)
    void ClearHistory() { history_.clear(); }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Coast();
    struct Motion {
        float seconds;
        std::function<void()> onEnd;
    };
    std::map<std::string, Motion> motions_;
    std::vector<std::string> history_;
    std::string state_;
    float stateTime_ = 0;
    bool endPending_ = false;
    const Motion* pending_ = nullptr;  // the motion playing, found when it was triggered
    // With no motion to end, the state's time is worked out from the game clock when asked, and the animator
    // takes no per-frame call: coastBase_ seconds at game time coastStart_, standing still while inactive.
    bool coasting_ = false, still_ = false;
    float coastBase_ = 0;
    double coastStart_ = 0;
};

}  // namespace platform
