#include "economy/save_transfer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "economy/save_backups.h"
#include "economy/save_checks.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace pizzeria {
namespace fs = std::filesystem;
using platform::PreferenceStore;
using Json = nlohmann::ordered_json;

namespace {
constexpr float kFloatMax = std::numeric_limits<float>::max();
// Doubles from here on round to infinity as a float: the largest float and half its last step.
const double kFloatOverflow = double(kFloatMax) + (double(kFloatMax) - double(std::nextafter(kFloatMax, 0.0f))) / 2;

std::optional<PreferenceStore::Values> Checked(PreferenceStore::Values values, std::string& error) {
    const std::vector<std::string> refused = SaveChecks::Values(values);
    if (refused.empty()) return values;
    error = "it holds values the game would refuse: ";
    for (size_t i = 0; i < refused.size(); ++i) error += (i ? "; " : "") + refused[i];
    return std::nullopt;
}

bool Replace(PreferenceStore& store, PreferenceStore::Values values, SaveBackups::Reason reason, std::string& error) {
    if (!store.keepsProgress()) return error = "the save cannot be written", false;
    std::string backupError;
    if (!SaveBackups::Folder(store).empty() && !SaveBackups::Take(store, reason, backupError))
        return error = "the current save could not be backed up first (" + backupError + "); nothing was changed",
               false;
    store.ReplaceAll(std::move(values));
    if (!store.Flush()) return error = "the new save could not be written", false;
    return true;
}
}  // namespace

std::string SaveTransfer::ToJson(const PreferenceStore::Values& values) {
    Json keys = Json::object();
    for (const auto& [key, value] : values) {
        if (const auto* s = std::get_if<std::string>(&value)) {
            keys[key] = {{"type", "string"}, {"value", *s}};
        } else if (const auto* i = std::get_if<int>(&value)) {
            keys[key] = {{"type", "int"}, {"value", *i}};
        } else if (const float f = std::get<float>(value); !std::isfinite(f)) {
            // JSON has no number for these (a damaged level kept aside may be one): the words stand for them.
            keys[key] = {{"type", "float"}, {"value", std::isnan(f) ? "NaN" : f > 0 ? "Infinity" : "-Infinity"}};
        } else {
            // The float's own shortest text, so 0.8 reads 0.8 and back to the same float.
            keys[key] = {{"type", "float"}, {"value", std::stod(platform::RoundTripText(f))}};
        }
    }
    Json doc = {{"format", FORMAT}, {"version", VERSION}, {"keys", keys}};
    // Text the game wrote is UTF-8; bytes that are not (a damaged value kept aside) are written as U+FFFD.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::optional<PreferenceStore::Values> SaveTransfer::FromJson(const std::string& text, std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const std::exception&) {
        return error = "it is not a JSON document", std::nullopt;
    }
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (format == doc.end() || !format->is_string() || *format != FORMAT)
        return error = "it is not an exported Pizzeria save", std::nullopt;
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer()) return error = "it has no format version", std::nullopt;
    if (version->get<int64_t>() > VERSION || version->get<int64_t>() < 1)
        return error = "its format version " + version->dump() + " is not one this game reads", std::nullopt;
    const auto keys = doc.find("keys");
    if (keys == doc.end() || !keys->is_object()) return error = "it has no keys", std::nullopt;
    PreferenceStore::Values values;
    for (auto it = keys->begin(); it != keys->end(); ++it) {
        const Json& entry = it.value();
        const std::string where = "key '" + it.key() + "'";
        if (it.key().empty()) return error = "an empty key name", std::nullopt;
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value"))
            return error = where + " has no type and value", std::nullopt;
        const Json& type = entry["type"];
        const Json& value = entry["value"];
        if (type == "string" && value.is_string()) {
            values[it.key()] = value.get<std::string>();
        } else if (type == "int" && value.is_number_integer() &&
                   // an unsigned number past the largest signed one would read back as a negative one
                   (value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(INT32_MAX)
                                               : value.get<int64_t>() >= INT32_MIN && value.get<int64_t>() <= INT32_MAX)) {
            values[it.key()] = int(value.get<int64_t>());
        } else if (type == "float" && value.is_number() && std::fabs(value.get<double>()) < kFloatOverflow) {
            // The largest float's shortest text reads as a double a little past it: it stands for that float.
            const double d = std::clamp(value.get<double>(), -double(kFloatMax), double(kFloatMax));
            values[it.key()] = float(d);
        } else if (type == "float" && (value == "NaN" || value == "Infinity" || value == "-Infinity")) {
            const float inf = std::numeric_limits<float>::infinity();
            values[it.key()] = value == "NaN" ? std::numeric_limits<float>::quiet_NaN() : value == "Infinity" ? inf : -inf;
        } else {
            return error = where + " is not a string, an int or a float as its type says", std::nullopt;
        }
    }
    return Checked(std::move(values), error);
}

bool SaveTransfer::Export(const PreferenceStore& store, const fs::path& file, std::string& error) {
    fs::path tmp = file;
    tmp += ".partial";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return error = "cannot write " + file.string(), false;
        out << ToJson(store.values());
        out.close();  // a full disk may only say so here
        if (!out) {
            std::error_code ignored;
            fs::remove(tmp, ignored);
            return error = "cannot write " + file.string(), false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return error = "cannot write " + file.string(), false;
    }
    return true;
}

bool SaveTransfer::ExportToFolder(const PreferenceStore& store, const fs::path& folder, const std::string& when,
                                  fs::path& written, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return error = "cannot make " + folder.string() + ": " + ec.message(), false;
    std::string stamp = when.substr(0, 19);
    for (char& c : stamp)
        if (c == ':') c = '-';
    fs::path file = folder / ("pizzeria-save-" + stamp + ".json");
    for (int n = 2; fs::exists(file, ec); ++n) file = folder / ("pizzeria-save-" + stamp + "-" + std::to_string(n) + ".json");
    if (!Export(store, file, error)) return false;
    written = file;
    return true;
}

bool SaveTransfer::Import(PreferenceStore& store, const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return error = "cannot read " + file.string(), false;
    std::ostringstream text;
    text << in.rdbuf();
    std::string why;
    auto values = FromJson(text.str(), why);
    if (!values) return error = file.string() + " was not imported: " + why, false;
    return Replace(store, std::move(*values), SaveBackups::Reason::BeforeImport, error);
}

bool SaveTransfer::RestoreBackup(PreferenceStore& store, const std::string& name, std::string& error) {
    const fs::path folder = SaveBackups::Folder(store);
    if (folder.empty()) return error = "the save is held in memory only", false;
    const SaveBackups::Entry* found = nullptr;
    const auto entries = SaveBackups::List(folder);
    for (const auto& e : entries)
        if (e.name == name) found = &e;
    if (!found) return error = "there is no backup named '" + name + "' (see --list-backups)", false;
    std::string why;
    auto values = PreferenceStore::ReadFile(found->file, why);
    if (!values) return error = "the backup " + name + " cannot be read: " + why, false;
    auto checked = Checked(std::move(*values), why);
    if (!checked) return error = "the backup " + name + " was not restored: " + why, false;
    return Replace(store, std::move(*checked), SaveBackups::Reason::BeforeRestore, error);
}

}  // namespace pizzeria
