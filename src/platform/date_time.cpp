/*
 * Converts between ticks, calendar fields and two text forms, and reads the current time from a
 * clock. Ticks count local time; the offset is carried beside them and is not taken out again. The
 * parsers scan the text, check it with ValidCivil and build ticks through DaysFromCivil, answering
 * nullopt for text they refuse; the formatters split ticks with ToCivil.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/time.h"
#include "platform/world.h"

namespace platform {
namespace {
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;  // 1970-01-01 in ticks since 0001-01-01
constexpr int64_t kTicksPerDay = 86400LL * DateTime::TicksPerSecond;

// Days since 0001-01-01 for a proleptic Gregorian date.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    const auto days = std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d));
    // sys_days counts from 1970-01-01, so 719162 days are added to make 0001-01-01 day 0.
    return days.time_since_epoch().count() + kUnixEpochTicks / kTicksPerDay;
}

struct Civil {
    int year;
    unsigned month, day, hour, minute, second;
    int64_t fraction;  // ticks within the second
};

// Undoes DaysFromCivil, then peels hours, minutes and seconds off the remainder. Ticks must not be
// negative, because division rounds toward zero and would leave a negative remainder.
Civil ToCivil(int64_t ticks) {
    const int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    const std::chrono::year_month_day ymd{std::chrono::sys_days(std::chrono::days(days - kUnixEpochTicks / kTicksPerDay))};
    Civil c{};
    c.year = int(ymd.year());
    c.month = unsigned(ymd.month());
    c.day = unsigned(ymd.day());
    c.hour = unsigned(rest / (3600LL * DateTime::TicksPerSecond));
    rest %= 3600LL * DateTime::TicksPerSecond;
    c.minute = unsigned(rest / (60LL * DateTime::TicksPerSecond));
    rest %= 60LL * DateTime::TicksPerSecond;
    c.second = unsigned(rest / DateTime::TicksPerSecond);
    c.fraction = rest % DateTime::TicksPerSecond;
    return c;
}

bool ValidCivil(int y, int mo, int d, int h, int mi, int s) {
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    // The range checks above come first because negative numbers would wrap when made unsigned.
    // ok() then knows month lengths and leap years: 2024-02-29 passes, 2025-02-29 does not.
    return std::chrono::year_month_day(std::chrono::year(y) / std::chrono::month(unsigned(mo)) / std::chrono::day(unsigned(d))).ok();
}

int LocalOffsetMinutes(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC and includes any summer time in force at t: 3600 gives
    // 60.
    return int(local.tm_gmtoff / 60);
}
}  // namespace

DateTime DateTime::Now() {
    // The current world's clock goes first, so a fake clock installed there governs all callers;
    // the system clock serves when there is no world.
    if (World* w = World::Current()) return w->wallClock().Now();
    return SystemWallClock().Now();
}

DateTime DateTime::FromUnixSeconds(double unixSeconds, int offsetMinutes) {
    DateTime d;
    // The offset is added to get local time: 0 seconds with offset 60 is 01:00 on 1970-01-01. For
    // present-day times a double resolves only about a quarter of a microsecond, so the last tick
    // digit is not exact.
    d.ticks = kUnixEpochTicks + int64_t(std::llround((unixSeconds + offsetMinutes * 60.0) * TicksPerSecond));
    d.offsetMinutes = offsetMinutes;
    d.hasOffset = true;
    return d;
}

DateTime SystemWallClock::Now() {
    const auto now = std::chrono::system_clock::now();
    const double unix = std::chrono::duration<double>(now.time_since_epoch()).count();
    // The offset is looked up for the same reading, so the two agree even around a clock change.
    return DateTime::FromUnixSeconds(unix, LocalOffsetMinutes(std::chrono::system_clock::to_time_t(now)));
}

DateTime FakeWallClock::Now() {
    DateTime d = start_;
    // Starting at 10:00, with 5 s on the real-time clock and 3600 s advanced, this gives 11:00:05.
    // The offset stays that of start_.
    d.ticks += int64_t(std::llround((Time::realtimeAsDouble() + extraSeconds_) * DateTime::TicksPerSecond));
    return d;
}

std::string DateTime::ToIso() const {
    const Civil c = ToCivil(ticks);
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02u:%02u:%02u", c.year, c.month, c.day, c.hour, c.minute,
                          c.second);
    std::string out(buf, size_t(n));
    // A fraction of 2500000 prints as .2500000 and is trimmed to .25. Since it is not zero here,
    // trimming stops at a digit before it reaches the point.
    if (c.fraction) {
        char frac[16];
        std::snprintf(frac, sizeof frac, ".%07lld", static_cast<long long>(c.fraction));
        std::string f = frac;
        while (f.back() == '0') f.pop_back();
        out += f;
    }
    if (hasOffset) {
        // The sign is written once, so both parts need the absolute value: -90 becomes -01:30.
        const int a = std::abs(offsetMinutes);
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', a / 60, a % 60);
        out += buf;
    }
    return out;
}

std::optional<DateTime> DateTime::ParseIso(std::string_view t) {
    int y, mo, d, h, mi, s, consumed = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    const std::string text(t);
    // Requiring 19 characters refuses shortened fields such as 2026-1-2 and fixes where the
    // fraction or offset begins.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6 || consumed != 19)
        return std::nullopt;
    if (!ValidCivil(y, mo, d, h, mi, s)) return std::nullopt;
    DateTime out;
    out.ticks = DaysFromCivil(y, unsigned(mo), unsigned(d)) * kTicksPerDay +
                (int64_t(h) * 3600 + mi * 60 + s) * TicksPerSecond;
    size_t i = 19;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int64_t frac = 0;
        int digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Digits past the seventh are read but dropped, not rounded. Shorter fractions are
            // padded below: .25 gives 25, then 2500000 ticks.
            if (digits < 7) frac = frac * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0) return std::nullopt;
        for (int k = digits; k < 7; ++k) frac *= 10;
        out.ticks += frac;
    }
    // Without an offset the result is still valid, but hasOffset stays false.
    if (i == text.size()) return out;
    if (text[i] == 'Z' && i + 1 == text.size()) {
        out.hasOffset = true;
        return out;
    }
    int oh, om;
    if ((text[i] == '+' || text[i] == '-') && text.size() == i + 6 &&
        std::sscanf(text.c_str() + i + 1, "%2d:%2d", &oh, &om) == 2) {
        out.hasOffset = true;
        // Only the offset is stored; ticks stay at the local time written. -01:30 gives -90.
        out.offsetMinutes = (text[i] == '-' ? -1 : 1) * (oh * 60 + om);
        return out;
    }
    return std::nullopt;
}

// The fraction and the offset are not written, so reading this text back gives whole seconds
// without an offset.
std::string DateTime::ToGeneralText() const {
    const Civil c = ToCivil(ticks);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d %02u:%02u:%02u", c.month, c.day, c.year, c.hour, c.minute, c.second);
    return buf;
}

std::optional<DateTime> DateTime::ParseGeneralText(std::string_view t) {
    const std::string text(t);
    int mo, d, y, h, mi, s, consumed = 0;
    // The whole text must be used up, so trailing characters are refused; one-digit fields such as
    // 1/2/2026 3:04:05 are accepted.
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%n", &mo, &d, &y, &h, &mi, &s, &consumed) != 6 ||
        size_t(consumed) != text.size())
        return std::nullopt;
    if (!ValidCivil(y, mo, d, h, mi, s)) return std::nullopt;
    DateTime out;
    out.ticks = DaysFromCivil(y, unsigned(mo), unsigned(d)) * kTicksPerDay + (int64_t(h) * 3600 + mi * 60 + s) * TicksPerSecond;
    return out;
}

}  // namespace platform
