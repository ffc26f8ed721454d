#pragma once
#include <array>
#include <string>

#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

// The game scene's central object: price text, focus handling, the per-second clock and the ad cadence.
class GameManager : public Component, public IAwakable {
public:
    static inline const std::array<std::string, 5> units{"", "K", "M", "B", "T"};
    static constexpr int charA = 97;
    static inline const std::string Platform = "Android";

    // The display text of an amount: cut (not rounded) to two decimals in thousands-steps with a unit.
    static std::string GetStringPrice(double value);

    void MyAwake() override {}
};

}  // namespace pizzeria
