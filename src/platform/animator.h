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
    float stateTime() const { return stateTime_; }        // seconds since it started
    void ClearHistory() { history_.clear(); }

    void Update() override;

private:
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
};

}  // namespace platform
