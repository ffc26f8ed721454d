#pragma once
#include <array>
#include <string>

namespace pizzeria {

// The display text of every amount of money, shared by every folder that shows one (the game manager offers
// it as GameManager::GetStringPrice).
struct PriceText {
    static inline const std::array<std::string, 5> units{"", "K", "M", "B", "T"};
    static constexpr int charA = 97;  // first letter of the two-letter units past "T"

    // Cut (not rounded) to two decimals in thousands-steps with a unit: 1234.5 -> "1.23K".
    static std::string GetStringPrice(double value);
};

}  // namespace pizzeria
