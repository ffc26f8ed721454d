/*
 * Checks the short price text through tables of values and expected strings. Amounts are cut, not
 * rounded, to two decimals and lose trailing zeros; values below 1, negative ones and NaN read 0,
 * and infinity is spelled out. GameManager::GetStringPrice follows the static PriceText::notation,
 * whereas PriceText::Format is told the notation directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/game_manager.h"

using pizzeria::GameManager;

TEST(GetStringPriceTest, FormatsInThousandsStepsCutToTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // After T the units are letter pairs, one per factor of 1000: 1e15 is aa, 1e90 is az, and 1e93
    // carries over to ba. Cutting keeps 999999 at 999.99K, where rounding would give 1000K.
    const Case cases[] = {
        {0.99, "0"},        {1, "1"},           {999.999, "999.99"},   {1000, "1K"},         {1234.5, "1.23K"},
        {1999999, "1.99M"}, {2.5e9, "2.5B"},    {7e12, "7T"},          {3.21e15, "3.21aa"},  {999999, "999.99K"},
        {1e6, "1M"},        {1500, "1.5K"},     {-5, "0"},             {0, "0"},             {1e18, "1ab"},
        {1e90, "1az"},      {1e93, "1ba"},      {162.4999940395355, "162.49"}, {779.9999713897705, "779.99"},
        {1092.0000030398369, "1.09K"}, {1e9, "1B"}, {1e12, "1T"}, {1e15, "1aa"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(GameManager::GetStringPrice(c.value), c.text) << c.value;
}

TEST(GetStringPriceTest, EveryExactThousandsStepChangesUnit) {
    for (int i = 1; i < 100; ++i) {
        // std::pow may land a hair off the exact power. The text must still start a new unit with
        // 1, not read 999.99 or 1000 of the unit below.
        const std::string text = GameManager::GetStringPrice(std::pow(1000.0, i));
        EXPECT_EQ(text.substr(0, 1), "1") << i;
        EXPECT_NE(text.substr(0, 2), "10") << i;
    }
}

TEST(GetStringPriceTest, EachNotationOverAwkwardValues) {
    using pizzeria::Notation;
    using pizzeria::PriceText;
    struct Case {
        double value;
        const char* suffix;
        const char* scientific;
        const char* engineering;
    };
    // The largest double, about 1.797e308, tests the top of the range. Engineering exponents are
    // multiples of three, so it reads 179.76e306 where scientific gives 1.79e308.
    const double largest = std::numeric_limits<double>::max();
    const Case cases[] = {
        {0, "0", "0", "0"},
        {0.5, "0", "0", "0"},
        {999.995, "999.99", "999.99", "999.99"},
        {1e3, "1K", "1e3", "1e3"},
        {1234.5, "1.23K", "1.23e3", "1.23e3"},
        {999999.999, "999.99K", "9.99e5", "999.99e3"},
        {1.23e16, "12.3aa", "1.23e16", "12.3e15"},
        {1e15, "1aa", "1e15", "1e15"},
        {1e308, "100dt", "1e308", "100e306"},
        {largest, "179.76dt", "1.79e308", "179.76e306"},
        {std::numeric_limits<double>::infinity(), "Infinity", "Infinity", "Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "0", "0", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PriceText::Format(c.value, Notation::Suffix), c.suffix) << c.value;
        EXPECT_EQ(PriceText::Format(c.value, Notation::Scientific), c.scientific) << c.value;
        EXPECT_EQ(PriceText::Format(c.value, Notation::Engineering), c.engineering) << c.value;
    }
    // The chosen notation reaches the text every folder asks for.
    PriceText::notation = Notation::Engineering;
    EXPECT_EQ(GameManager::GetStringPrice(1.23e16), "12.3e15");
    // The notation is static and outlives the test, so it is set back for others in the same
    // process that expect suffixes.
    PriceText::notation = Notation::Suffix;
    EXPECT_EQ(GameManager::GetStringPrice(1.23e16), "12.3aa");
}
