#pragma once

namespace platform {

struct TimeState {
    double time = 0;      // game seconds since start, scaled
    double realtime = 0;  // real seconds since start
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    long long frameCount = 0;
};

// The engine's clocks as the game reads them. Game code never reads the system clock directly.
class Time {
public:
    static float deltaTime() { return state().deltaTime; }
    static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
    static float time() { return float(state().time); }
    static double timeAsDouble() { return state().time; }
    static float realtimeSinceStartup() { return float(state().realtime); }
    static double realtimeAsDouble() { return state().realtime; }
    static long long frameCount() { return state().frameCount; }

    static void Bind(TimeState* s) { bound_ = s; }
    static TimeState& state() { return bound_ ? *bound_ : fallback_; }

private:
    static inline TimeState* bound_ = nullptr;
    static inline TimeState fallback_{};
};

}  // namespace platform
