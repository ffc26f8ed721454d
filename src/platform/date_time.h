#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A local date and time in 100-nanosecond ticks since 0001-01-01 00:00, with the local offset from UTC
// when it is known. The zero value is the "zero date" of an unsaved record.
struct DateTime {
    int64_t ticks = 0;
    int offsetMinutes = 0;
    bool hasOffset = false;

    static constexpr int64_t TicksPerSecond = 10'000'000;
    static DateTime Now();  // the world's wall clock
    static DateTime FromUnixSeconds(double unixSeconds, int offsetMinutes);

    // ISO 8601 with at most seven fraction digits (trailing zeros dropped) and the offset, e.g.
    // 2026-12-22T21:37:11.25+01:00; the zero date without offset.
    std::string ToIso() const;
    static std::optional<DateTime> ParseIso(std::string_view text);

    // The text form of the "last online" stamp: MM/dd/yyyy HH:mm:ss (invariant culture, local time).
    std::string ToGeneralText() const;
    static std::optional<DateTime> ParseGeneralText(std::string_view text);

    // Seconds between two wall-clock readings (this minus earlier), as local times.
    double SecondsSince(const DateTime& earlier) const { return double(ticks - earlier.ticks) / TicksPerSecond; }
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// Where "now" comes from. The system clock in the game; tests and the headless runner use the fake one.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime Now() = 0;
};

class SystemWallClock : public WallClock {
public:
    DateTime Now() override;
};

// Starts at a fixed moment, follows the world's real-time clock, and can be moved (time away).
class FakeWallClock : public WallClock {
public:
    explicit FakeWallClock(DateTime start) : start_(start) {}
    DateTime Now() override;
    void Advance(double seconds) { extraSeconds_ += seconds; }

private:
    DateTime start_;
    double extraSeconds_ = 0;
};

}  // namespace platform
