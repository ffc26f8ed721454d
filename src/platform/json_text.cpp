/*
 * Turns numbers and strings into JSON text. Layout takes the shortest round-trip digits and
 * arranges them in plain or exponent form. JsonObjectWriter appends members to one string: each
 * adder calls Key for the comma and quoted name, then writes its value and returns the writer for
 * chaining.
 */
#include "platform/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Lays out shortest digits d (no dot) with decimal exponent e (value = 0.d × 10^e... normalised as
// d[0].d[1..] × 10^exp10) the way the runtime's round-trip format does.
template <class T>
std::string Layout(T value, int scientificFrom) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Zero is settled here, and signbit keeps the minus that a comparison with 0 would miss.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same T.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const bool negative = sci[0] == '-';
    if (negative) sci.erase(0, 1);
    const auto ePos = sci.find('e');
    std::string digits = sci.substr(0, ePos);
    const int exp10 = std::atoi(sci.c_str() + ePos + 1);
    // For 125 the text "1.25e+02" leaves digits "125" and exp10 2.
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    std::string out;
    // A float of 1234567 has exp10 6 and stays plain; 10000000 has 7 and becomes "1E+07".
    if (exp10 >= scientificFrom || exp10 < -4) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
        out += e;
    } else if (exp10 < 0) {
        // 0.0025 has digits "25" and exp10 -3, so two zeros follow the point.
        out = "0." + std::string(size_t(-exp10 - 1), '0') + digits;
    } else if (size_t(exp10) + 1 >= digits.size()) {
        // 1200 has digits "12" and exp10 3: two zeros are added, giving "1200.0".
        out = digits + std::string(size_t(exp10) + 1 - digits.size(), '0') + ".0";
    } else {
        // 12.5 has digits "125" and exp10 1, so the point goes after two digits.
        out = digits.substr(0, size_t(exp10) + 1) + "." + digits.substr(size_t(exp10) + 1);
    }
    return negative ? "-" + out : out;
}

}  // namespace

std::string RoundTripText(double value) { return Layout(value, 15); }
std::string RoundTripText(float value) { return Layout(value, 7); }

std::string GeneralNumberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // G drops trailing zeros and adds no ".0": 1000 gives "1000", and 0.1 + 0.2 gives "0.3".
    std::snprintf(buf, sizeof buf, "%.15G", value);
    return buf;
}

std::string JsonQuote(std::string_view s) {
    std::string out = "\"";
    // Unsigned, so bytes of 0x80 and above, as in UTF-8 text, are not taken for control characters
    // and pass through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    char u[8];
                    std::snprintf(u, sizeof u, "\\u%04x", c);
                    out += u;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

void JsonObjectWriter::Key(std::string_view name) {
    if (!first_) text_ += ',';
    first_ = false;
    text_ += JsonQuote(name);
    text_ += ':';
}

JsonObjectWriter& JsonObjectWriter::Int(std::string_view n, int64_t v) {
    Key(n);
    text_ += std::to_string(v);
    return *this;
}
JsonObjectWriter& JsonObjectWriter::Double(std::string_view n, double v) {
    Key(n);
    // JSON has no literal for these; the text form keeps the record readable.
    text_ += std::isfinite(v) ? RoundTripText(v) : JsonQuote(RoundTripText(v));
    return *this;
}
JsonObjectWriter& JsonObjectWriter::Float(std::string_view n, float v) {
    Key(n);
    // Stays in float: widened to double, 0.8f would be written as 0.800000011920929.
    text_ += std::isfinite(v) ? RoundTripText(v) : JsonQuote(RoundTripText(v));
    return *this;
}
JsonObjectWriter& JsonObjectWriter::Bool(std::string_view n, bool v) {
    Key(n);
    text_ += v ? "true" : "false";
    return *this;
}
JsonObjectWriter& JsonObjectWriter::String(std::string_view n, std::string_view v) {
    Key(n);
    text_ += JsonQuote(v);
    return *this;
}
// The text is copied unchecked, so the caller must pass one complete JSON value.
JsonObjectWriter& JsonObjectWriter::Raw(std::string_view n, std::string_view json) {
    Key(n);
    text_ += json;
    return *this;
}

}  // namespace platform
