#pragma once
#include <algorithm>
#include <limits>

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

// The beat of a window that paces its own frames (no display's vertical sync does it): each frame is shown
// on its beat, a refresh after the last one's (at once when drawing it took longer), so however long each
// frame took to draw, they reach the screen evenly spaced; the next frame starts as soon as one is shown
// while the pace is the display's rate, or later by what the pacer adds while frames change nothing (an
// event ends that wait early). Whatever comes in while a frame waits for its beat goes to the next frame,
// so a mouse reporting faster than the display refreshes gets one frame a refresh. Times in seconds.
class FrameBeat {
public:
    explicit FrameBeat(double period, double idle = 0.1) : pacer_(period, idle) {}

    // When a frame drawn by `now` is to be shown.
    double ShowAt(double now) const { return std::max(now, beat_ + pacer_.period()); }
    // The frame's beat has come (`at`, the time ShowAt gave or later): it showed something or nothing.
    void Shown(double at, bool shown, bool animating) {
        beat_ = at;
        pacer_.Framed(shown, animating);
    }
    // When the next frame starts, unless an event comes before.
    double NextStart() const { return beat_ + pacer_.pace() - pacer_.period(); }
    void Woken() { pacer_.Woken(); }
    const FramePacer& pacer() const { return pacer_; }

private:
    FramePacer pacer_;
    double beat_ = -std::numeric_limits<double>::infinity();
};

}  // namespace platform
