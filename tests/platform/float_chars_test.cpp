// The web build's floating-point text against the desktop standard library's own std::to_chars/from_chars.
#include "platform/web/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// The expected text. Without a precision, to_chars writes the fewest digits that read back as the
// same value of type T, so a float is not widened first. It writes no terminator, hence the string
// is cut at the returned pointer.
template <class T>
std::string Std(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    return std::string(buf, r.ptr);
}
template <class T>
std::string Ours(T v) {
    char buf[64];
    auto r = platform::web::ShortestScientific(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

TEST(FloatChars, ShortestTextMatchesTheStandardLibrary) {
    // Edge cases include the sign of -0.0, the smallest and largest normal values, the smallest
    // subnormal, and 2^53 + 1, which a double cannot hold and rounds to 9007199254740992.
    const double doubles[] = {0.0, -0.0, 1.0, 0.1, 1.0 / 3, 162.49, 5e10, 1e23, 9007199254740993.0, 123456.789,
                              std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(), -2.5e-7,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double d : doubles) EXPECT_EQ(Ours(d), Std(d)) << d;
    const float floats[] = {0.0f, 1.3f, 162.49f, 0.1f, 125 * 1.3f, 3.4028235e38f, 1e-45f, -7.5f};
    for (float f : floats) EXPECT_EQ(Ours(f), Std(f)) << f;
    EXPECT_EQ(Ours(std::numeric_limits<double>::quiet_NaN()), Std(std::numeric_limits<double>::quiet_NaN()));

    // The fixed seed makes a failure at index i repeatable.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, unlike random values from a range, reach exponents of all sizes, both signs
        // and subnormals. They can also form NaNs, which are left out below.
        const double d = std::bit_cast<double>(random());
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isnan(d)) {
            ASSERT_EQ(Ours(d), Std(d)) << i;
        }
        if (!std::isnan(f)) {
            ASSERT_EQ(Ours(f), Std(f)) << i;
        }
    }
}

TEST(FloatChars, ReadingMatchesTheStandardLibrary) {
    // The texts cover values out of range, input refused at its first character, such as "+1" and
    // " 1", and input read in part: "12e" gives 12 and stops before the "e".
    const std::string texts[] = {"0", "1.5", "-2e-07", "162.49", "1e400", "1e-400", "abc", "", "+1", " 1", "1x",
                                 "0x1p3", ".5", "-", "inf", "-nan", "12e", "3.25E+2", "5e10"};
    for (const std::string& t : texts) {
        // Starting from -1 exposes a reader that reports success without storing a value. Values
        // are compared on success and not for NaN, which is unequal even to itself.
        double ours = -1, theirs = -1;
        auto a = platform::web::ReadFloat(t.data(), t.data() + t.size(), ours);
        auto b = std::from_chars(t.data(), t.data() + t.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << t;
        EXPECT_EQ(a.ptr - t.data(), b.ptr - t.data()) << t;
        if (b.ec == std::errc() && !std::isnan(theirs)) {
            EXPECT_EQ(ours, theirs) << t;
        }
        // Read again as float, since its range is narrower and rounding by way of double could
        // give another result.
        float oursF = -1, theirsF = -1;
        auto c = platform::web::ReadFloat(t.data(), t.data() + t.size(), oursF);
        auto d = std::from_chars(t.data(), t.data() + t.size(), theirsF);
        EXPECT_EQ(c.ec, d.ec) << t;
        EXPECT_EQ(c.ptr - t.data(), d.ptr - t.data()) << t;
        if (d.ec == std::errc() && !std::isnan(theirsF)) {
            EXPECT_EQ(oursF, theirsF) << t;
        }
    }
}

}  // namespace
