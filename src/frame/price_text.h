#pragma once
#include <array>
#include <string>

namespace pizzeria {

// How big amounts are written. Suffix is the game's own form and the default; the other two are for players
// who read exponents.
enum class Notation { Suffix = 0, Scientific = 1, Engineering = 2 };

// The display text of every amount of money, shared by every folder that shows one (the game manager offers
// it as GameManager::GetStringPrice).
struct PriceText {
    static inline const std::array<std::string, 5> units{"", "K", "M", "B", "T"};
    static constexpr int charA = 97;  // first letter of the two-letter units past "T"

    // The player's choice, read from the save by the display settings; every amount shown follows it.
    static inline Notation notation = Notation::Suffix;

    // Cut (not rounded) to two decimals in thousands-steps with a unit: 1234.5 -> "1.23K". In the other
    // notations amounts from 1000 on are cut to three digits with an exponent: "1.23e15" (scientific) or
    // "12.3e15" (engineering, the exponent a multiple of three). Below 1000 all three write the same text.
    static std::string GetStringPrice(double value);
    static std::string Format(double value, Notation n);
};

}  // namespace pizzeria
