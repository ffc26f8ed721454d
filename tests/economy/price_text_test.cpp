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
        const std::string text = GameManager::GetStringPrice(std::pow(1000.0, i));
        EXPECT_EQ(text.substr(0, 1), "1") << i;
        EXPECT_NE(text.substr(0, 2), "10") << i;
    }
}
