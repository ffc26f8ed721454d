#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace platform {

// Shortest text that reads back to the same value, with ".0" on whole numbers ("0.8" for the float 0.8,
// "1000.0"); exponent form ("1E+20", "1E-05") for very large and very small magnitudes.
std::string RoundTripText(double value);
std::string RoundTripText(float value);

// The general number text of a stored amount: at most 15 significant digits, exponent form from 1E+15 on.
std::string GeneralNumberText(double value);

// Writes one JSON object with members in the order they are added; no spaces, no indentation.
class JsonObjectWriter {
public:
    JsonObjectWriter& Int(std::string_view name, int64_t v);
    JsonObjectWriter& Double(std::string_view name, double v);
    JsonObjectWriter& Float(std::string_view name, float v);
    JsonObjectWriter& Bool(std::string_view name, bool v);
    JsonObjectWriter& String(std::string_view name, std::string_view v);
    JsonObjectWriter& Date(std::string_view name, const DateTime& v) { return String(name, v.ToIso()); }
    JsonObjectWriter& Raw(std::string_view name, std::string_view json);
    std::string Finish() const { return text_ + "}"; }

private:
    void Key(std::string_view name);
    std::string text_ = "{";
    bool first_ = true;
};

std::string JsonQuote(std::string_view s);

}  // namespace platform
