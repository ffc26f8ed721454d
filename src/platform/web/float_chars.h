#pragma once
// Floating-point text in the shortest form that reads back to the same value, and its reading, for a standard
// library without the floating-point std::to_chars and std::from_chars (the web build's). Written with printf's
// and strtod's correctly rounded conversions; the results are those of std::to_chars(..., scientific) and
// std::from_chars on the desktop.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace platform::web {

// The shortest scientific text ("1.5e+00", "-2e-07", "inf", "nan") of `value`; null-free, not terminated.
template <class T>
std::to_chars_result ShortestScientific(char* first, char* last, T value) {
    static_assert(std::is_floating_point_v<T>);
    char buf[64];
    int n = 0;
    if (std::isnan(value)) {
        n = std::snprintf(buf, sizeof buf, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        n = std::snprintf(buf, sizeof buf, "%s", value < 0 ? "-inf" : "inf");
    } else {
        constexpr int kMost = std::is_same_v<T, float> ? 9 : 17;
        for (int digits = 1; digits <= kMost; ++digits) {
            n = std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(value));
            T back{};
            if constexpr (std::is_same_v<T, float>) back = std::strtof(buf, nullptr);
            else back = static_cast<T>(std::strtod(buf, nullptr));
            if (back == value) break;
        }
    }
    if (n < 0 || last - first < n) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
}

// Reads a number as std::from_chars does in its general format: an optional minus, no leading blanks or plus,
// decimal digits with an optional fraction and exponent, or inf/infinity/nan; the value is left alone when
// nothing is read or it is out of range.
template <class T>
std::from_chars_result ReadFloat(const char* first, const char* last, T& value) {
    static_assert(std::is_floating_point_v<T>);
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const bool starts = p != last && ((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' ||
                                      *p == 'n' || *p == 'N');
    if (!starts) return {first, std::errc::invalid_argument};
    // strtod would read "0x" as hexadecimal; the general format stops at the x.
    std::string text(first, last);
    const std::size_t at = std::size_t(p - first);
    if (text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X')) text.resize(at + 1);
    errno = 0;
    char* end = nullptr;
    T v{};
    if constexpr (std::is_same_v<T, float>) v = std::strtof(text.c_str(), &end);
    else v = static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE && (std::isinf(v) || v == 0)) return {stop, std::errc::result_out_of_range};
    value = v;
    return {stop, std::errc()};
}

}  // namespace platform::web
