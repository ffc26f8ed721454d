#pragma once
#include <algorithm>

namespace platform {

// When a window's next frame is due, counted from the start of the last one. Frames come at the display's
// rate while each shows something new or something animates (World::animating); when frames change nothing
// the wait doubles, up to `idle`, and a frame that shows something after quiet ones halves it again, so slow
// drifting is looked at about as often as it changes. An event (a finger, a key) brings the display's rate
// back at once; still, a frame never comes sooner than a refresh after the last, however fast events come.
class FramePacer {
public:
    explicit FramePacer(double period, double idle = 0.1) : period_(period), idle_(std::max(idle, period)), pace_(period) {}

    void Framed(bool shown, bool animating) {
        if (animating) pace_ = period_;
        else if (shown) pace_ = lastShown_ ? period_ : std::max(period_, pace_ / 2);
        else pace_ = std::min(idle_, pace_ * 2);
        lastShown_ = shown;
    }
    void Woken() { pace_ = period_; }
    double pace() const { return pace_; }
    double period() const { return period_; }

private:
    double period_, idle_, pace_;
    bool lastShown_ = true;
};

}  // namespace platform
