/*
 * Pins down the exact text that numbers, dates and JSON objects are written as, and reads dates
 * back to see what survives the trip. The expected strings are compared character by character, so
 * a change in digits, exponent form or offset shows up here.
 */
#include <gtest/gtest.h>

#include "platform/date_time.h"
#include "platform/json_text.h"

using namespace platform;

TEST(RoundTripTextTest, WritesShortestTextWithDecimalPlace) {
    struct Case {
        double value;
        const char* text;
    };
    // Plain digits run from 0.0001 up to below 1e15; beyond either end an exponent of at least two
    // digits is used. Whole numbers get ".0" in the plain form but not before an exponent.
    for (const Case& c : {Case{1000, "1000.0"}, Case{5, "5.0"}, Case{11.6, "11.6"}, Case{0.1, "0.1"},
                          Case{360.0000008940697, "360.0000008940697"}, Case{1092.0000030398369, "1092.0000030398369"},
                          Case{1.1136e11, "111360000000.0"}, Case{1e15, "1E+15"}, Case{2.5e20, "2.5E+20"},
                          Case{0.00001, "1E-05"}, Case{0.0001, "0.0001"}, Case{-3.5, "-3.5"}, Case{0, "0.0"}})
        EXPECT_EQ(RoundTripText(c.value), c.text) << c.value;
    // Floats need their own shortest digits: widened to double, 0.8f would read 0.800000011920929.
    EXPECT_EQ(RoundTripText(0.8f), "0.8");
    EXPECT_EQ(RoundTripText(1.015f), "1.015");
    EXPECT_EQ(RoundTripText(4.975f), "4.975");
    EXPECT_EQ(RoundTripText(5.0f), "5.0");
    EXPECT_EQ(RoundTripText(0.8f * 1.02f), "0.816");
}

TEST(RoundTripTextTest, GeneralNumberTextKeepsFifteenDigits) {
    EXPECT_EQ(GeneralNumberText(0), "0");
    EXPECT_EQ(GeneralNumberText(1234.5), "1234.5");
    EXPECT_EQ(GeneralNumberText(1.5e20), "1.5E+20");
    // The sum is 0.30000000000000004 as a double; rounding to fifteen digits hides the tail.
    EXPECT_EQ(GeneralNumberText(0.1 + 0.2), "0.3");
}

TEST(DateTimeTest, IsoFormWithOffsetAndTrimmedFraction) {
    DateTime d = DateTime::FromUnixSeconds(1766439431.25, 60);  // 2025-12-22 21:37:11.25 UTC
    EXPECT_EQ(d.ToIso(), "2025-12-22T22:37:11.25+01:00");
    // One tick is the seventh decimal of a second, so the fraction grows from .25 to .2500001.
    d.ticks += 1;  // 100 ns
    EXPECT_EQ(d.ToIso(), "2025-12-22T22:37:11.2500001+01:00");
    EXPECT_EQ(DateTime{}.ToIso(), "0001-01-01T00:00:00");
    auto back = DateTime::ParseIso(d.ToIso());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, d);
    // The offset is in minutes: -330 is 5 h 30 min behind UTC, which moves midnight to 18:30 the
    // day before.
    DateTime west = DateTime::FromUnixSeconds(0, -330);
    EXPECT_EQ(west.ToIso(), "1969-12-31T18:30:00-05:30");
    EXPECT_EQ(*DateTime::ParseIso(west.ToIso()), west);
    for (const char* bad : {"", "2025-13-01T00:00:00", "2025-02-30T00:00:00", "yesterday", "2025-01-01T00:00:00+1"})
        EXPECT_FALSE(DateTime::ParseIso(bad)) << bad;
}

TEST(DateTimeTest, GeneralTextRoundTripsToTheSecond) {
    DateTime d = DateTime::FromUnixSeconds(1766439431.75, 60);
    // The fraction is cut off, not rounded: 11.75 s becomes 11, so the value read back is 0.75 s
    // early.
    EXPECT_EQ(d.ToGeneralText(), "12/22/2025 22:37:11");
    auto back = DateTime::ParseGeneralText(d.ToGeneralText());
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(d.SecondsSince(*back), 0.75);
    EXPECT_FALSE(DateTime::ParseGeneralText("12/22/2025 22:37"));
    EXPECT_FALSE(DateTime::ParseGeneralText("garbage"));
}

TEST(JsonObjectWriterTest, MembersInOrderWithoutSpaces) {
    EXPECT_EQ(JsonObjectWriter().Int("a", 1).Double("b", 2).Float("c", 0.8f).Bool("d", true).String("e", "q\"").Finish(),
              R"({"a":1,"b":2.0,"c":0.8,"d":true,"e":"q\""})");
}
