#include "frame/price_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pizzeria {
namespace {
std::string Suffix(double value) {
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (std::isnan(value) || value < 1) return "0";
    int index = int(std::log(value) / std::log(1000.0));
    // ln(v)/ln(1000) can land a hair under a whole number at an exact step; the step belongs to the upper unit.
    if (std::pow(1000.0, index + 1) <= value) ++index;
    const double divisor = std::pow(1000.0, index);
    std::string unit;
    if (index < 5) {
        unit = PriceText::units[size_t(index)];
    } else {
        const int k = index - 5;
        unit = {char(PriceText::charA + k / 26), char(PriceText::charA + k % 26)};
    }
    const double mantissa = std::floor(value / divisor * 100) / 100;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", mantissa);
    std::string text = buf;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + unit;
}

// value >= 1000 and finite. The digits are those of the shortest text that reads back to the value, so an
// amount typed as 1.23e15 shows as 1.23e15 and never as 1.22e15; they are cut, never rounded up.
std::string WithExponent(double value, bool engineering) {
    char buf[64];
    const auto end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
    std::string digits;
    const char* p = buf;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    int exponent = std::atoi(p + 1);
    const int shift = engineering ? exponent % 3 : 0;
    exponent -= shift;
    digits.resize(size_t(shift) + 3, '0');
    std::string text = digits.substr(0, size_t(shift) + 1) + "." + digits.substr(size_t(shift) + 1, 2);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + "e" + std::to_string(exponent);
}
}  // namespace

std::string PriceText::GetStringPrice(double value) { return Format(value, notation); }

std::string PriceText::Format(double value, Notation n) {
    if (n == Notation::Suffix || !std::isfinite(value) || value < 1000) return Suffix(value);
    return WithExponent(value, n == Notation::Engineering);
}

}  // namespace pizzeria
