#include "frame/price_text.h"

#include <cmath>
#include <cstdio>


namespace pizzeria {

std::string PriceText::GetStringPrice(double value) {
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (std::isnan(value) || value < 1) return "0";
    int index = int(std::log(value) / std::log(1000.0));
    // ln(v)/ln(1000) can land a hair under a whole number at an exact step; the step belongs to the upper unit.
    if (std::pow(1000.0, index + 1) <= value) ++index;
    const double divisor = std::pow(1000.0, index);
    std::string unit;
    if (index < 5) {
        unit = units[size_t(index)];
    } else {
        const int k = index - 5;
        unit = {char(charA + k / 26), char(charA + k % 26)};
    }
    const double mantissa = std::floor(value / divisor * 100) / 100;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", mantissa);
    std::string text = buf;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text + unit;
}

}  // namespace pizzeria
