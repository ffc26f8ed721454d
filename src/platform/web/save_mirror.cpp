/*
 * Turns the stored preference values into one JSON object and back, each value under a one-letter
 * tag for its type. Reading is all or nothing: one unknown tag, extra member or out-of-range
 * number rejects the whole text, so a caller never receives part of a save.
 */
#include "platform/web/save_mirror.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace platform::web {

std::string MirrorText(const PreferenceStore::Values& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        // A NaN or infinite float goes out as 0: JSON has no such number, the library would write
        // null, and ReadMirror would then refuse the whole copy.
        if (const auto* s = std::get_if<std::string>(&value)) j[key] = {{"s", *s}};
        else if (const auto* i = std::get_if<int>(&value)) j[key] = {{"i", *i}};
        else if (const auto* f = std::get_if<float>(&value)) j[key] = {{"f", std::isfinite(*f) ? double(*f) : 0.0}};
    }
    // Texts that are not UTF-8 are written with replacement characters rather than refused.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PreferenceStore::Values> ReadMirror(const std::string& text) {
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    PreferenceStore::Values values;
    for (const auto& [key, entry] : j.items()) {
        if (!entry.is_object() || entry.size() != 1) return std::nullopt;
        if (entry.contains("s") && entry["s"].is_string()) {
            values[key] = entry["s"].get<std::string>();
        } else if (entry.contains("i") && entry["i"].is_number_integer()) {
            const auto i = entry["i"].get<long long>();
            // Checked before narrowing: 2147483648 is refused instead of wrapping to a negative
            // int.
            if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
            values[key] = int(i);
        } else if (entry.contains("f") && entry["f"].is_number()) {
            const double f = entry["f"].get<double>();
            // Converting a double beyond float's range is undefined, hence the test first.
            if (!std::isfinite(f) || std::fabs(f) > double(std::numeric_limits<float>::max())) return std::nullopt;
            values[key] = float(f);
        } else {
            return std::nullopt;
        }
    }
    return values;
}

}  // namespace platform::web
