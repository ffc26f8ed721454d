#include "economy/save_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "economy/display_settings.h"
#include "economy/records.h"
#include "economy/save_backups.h"
#include "economy/save_checks.h"
#include "economy/statistics.h"
#include "frame/price_text.h"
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

std::optional<PreferenceStore::Values> Checked(PreferenceStore::Values values, std::string& error,
                                              const PreferenceStore::Values& lasting = {}) {
    std::vector<std::string> refused = SaveChecks::Values(values);
    for (std::string& line : Statistics::Check(lasting)) refused.push_back(std::move(line));
    for (std::string& line : DisplaySettings::Check(lasting)) refused.push_back(std::move(line));
    if (refused.empty()) return values;
    error = "it holds values the game would refuse: ";
    for (size_t i = 0; i < refused.size(); ++i) error += (i ? "; " : "") + refused[i];
    return std::nullopt;
}

// A key the game could have written: no NUL (which SQLite's C strings would cut at) or other control character.
bool PlainKey(const std::string& key) {
    return std::none_of(key.begin(), key.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; });
}

// Every byte of an open file, or nothing with the reason.
std::optional<std::string> ReadAll(int fd, std::uintmax_t limit, std::string& error) {
    std::string text;
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return error = std::strerror(errno), std::nullopt;
        if (got == 0) return text;
        text.append(chunk, size_t(got));
        if (text.size() > limit) return error = "it is larger than the largest save", std::nullopt;
    }
}

bool Replace(PreferenceStore& store, PreferenceStore::Values values, std::optional<PreferenceStore::Values> lasting,
             SaveBackups::Reason reason, std::string& error) {
    if (!store.keepsProgress()) return error = "the save cannot be written", false;
    std::string backupError;
    if (!SaveBackups::Folder(store).empty() && !SaveBackups::Take(store, reason, backupError))
        return error = "the current save could not be backed up first (" + backupError + "); nothing was changed",
               false;
    store.ReplaceAll(std::move(values));
    if (lasting) store.ReplaceLasting(std::move(*lasting));  // one without them keeps the lasting keys there are
    if (!store.Flush()) return error = "the new save could not be written", false;
    return true;
}
}  // namespace

const std::vector<std::string>& SaveTransfer::IdentityKeys() {
    static const std::vector<std::string> keys = {"PlayerID", "FeedbackID", "TTPID"};
    return keys;
}

namespace {
// The members of a "keys" or "lasting" object, indented as in the document. Written key by key, as the
// indented dump of the whole document would be: a JSON object of the library's own order looks a key up
// before each insertion, which grows with the square of the keys.
std::string KeysText(const PreferenceStore::Values& values) {
    std::string keys;
    for (const auto& [key, value] : values) {
        Json entry;
        if (const auto* s = std::get_if<std::string>(&value)) {
            entry = {{"type", "string"}, {"value", *s}};
        } else if (const auto* i = std::get_if<int>(&value)) {
            entry = {{"type", "int"}, {"value", *i}};
        } else if (const float f = std::get<float>(value); !std::isfinite(f)) {
            // JSON has no number for these (a damaged level kept aside may be one): the words stand for them.
            entry = {{"type", "float"}, {"value", std::isnan(f) ? "NaN" : f > 0 ? "Infinity" : "-Infinity"}};
        } else {
            // The float's own shortest text, so 0.8 reads 0.8 and back to the same float.
            entry = {{"type", "float"}, {"value", std::stod(platform::RoundTripText(f))}};
        }
        // Text the game wrote is UTF-8; bytes that are not (a damaged value kept aside) are written as U+FFFD.
        std::string text = entry.dump(2, ' ', false, Json::error_handler_t::replace);
        std::string indented;
        for (char c : text) {
            indented += c;
            if (c == '\n') indented += "    ";
        }
        keys += (keys.empty() ? "\n    " : ",\n    ") + Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) +
                ": " + indented;
    }
    return "{" + keys + (keys.empty() ? "}" : "\n  }");
}

// The entries of a "keys" or "lasting" object; nothing and a reason at the first that cannot be read.
std::optional<PreferenceStore::Values> ReadKeys(const nlohmann::json& keys, std::string& error) {
    PreferenceStore::Values values;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const nlohmann::json& entry = it.value();
        const std::string where = "key '" + it.key() + "'";
        if (it.key().empty()) return error = "an empty key name", std::nullopt;
        if (!PlainKey(it.key()))
            return error = "the key " + nlohmann::json(it.key()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                           " holds a control character",
                   std::nullopt;
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value"))
            return error = where + " has no type and value", std::nullopt;
        const nlohmann::json& type = entry["type"];
        const nlohmann::json& value = entry["value"];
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
    return values;
}
}  // namespace

std::string SaveTransfer::ToJson(const PreferenceStore::Values& values, const PreferenceStore::Values& lasting) {
    return std::string("{\n  \"format\": ") + Json(FORMAT).dump() + ",\n  \"version\": " + std::to_string(VERSION) +
           ",\n  \"keys\": " + KeysText(values) + (lasting.empty() ? "" : ",\n  \"lasting\": " + KeysText(lasting)) +
           "\n}\n";
}

std::optional<PreferenceStore::Values> SaveTransfer::FromJson(const std::string& text, std::string& error,
                                                              std::optional<PreferenceStore::Values>* lasting) {
    // Read in the library's sorted objects: each key is placed in logarithmic time, so the read grows with the
    // keys (its own order looks every key up before each insertion).
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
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
    auto values = ReadKeys(*keys, error);
    if (!values) return std::nullopt;
    PreferenceStore::Values lastingValues;
    if (const auto l = doc.find("lasting"); l != doc.end()) {
        if (!l->is_object()) return error = "its lasting keys are not an object", std::nullopt;
        auto read = ReadKeys(*l, error);
        if (!read) return error = "lasting " + error, std::nullopt;
        lastingValues = std::move(*read);
        if (lasting) *lasting = lastingValues;
    }
    return Checked(std::move(*values), error, lastingValues);
}

std::string SaveTransfer::ExportText(const PreferenceStore& store, bool includeIdentity) {
    PreferenceStore::Values values = store.values();
    if (!includeIdentity)
        for (const std::string& key : IdentityKeys()) values.erase(key);
    return ToJson(values, store.lastingValues());
}

std::string SaveTransfer::ExportName(const std::string& when, int copy) {
    std::string stamp = when.substr(0, 19);
    for (char& c : stamp)
        if (c == ':') c = '-';
    return "pizzeria-save-" + stamp + (copy > 1 ? "-" + std::to_string(copy) : "") + ".json";
}

bool SaveTransfer::Export(const PreferenceStore& store, const fs::path& file, std::string& error,
                          bool includeIdentity) {
    const std::string text = ExportText(store, includeIdentity);
    // A name of its own, made here and now: an existing file or link of that name is never written through.
    std::string pattern = file.string() + ".partial-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return error = "cannot write " + file.string() + ": " + std::strerror(errno), false;
    const fs::path tmp = pattern;
    fchmod(fd, 0644);
    bool ok = true;
    for (size_t at = 0; ok && at < text.size();) {
        const ssize_t put = write(fd, text.data() + at, text.size() - at);
        if (put < 0 && errno == EINTR) continue;
        ok = put > 0;
        if (ok) at += size_t(put);
    }
    ok = fsync(fd) == 0 && ok;  // a full disk may only say so here
    ok = close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(tmp, file, ec);
    if (!ok || ec) {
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
    fs::path file = folder / ExportName(when);
    for (int n = 2; fs::exists(file, ec); ++n) file = folder / ExportName(when, n);
    if (!Export(store, file, error)) return false;
    written = file;
    return true;
}

std::optional<std::string> SaveTransfer::ReadFile(const fs::path& file, std::string& error) {
    // Opened without waiting (a pipe with no writer would block) and read only when it is a regular file.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return error = std::strerror(errno), std::nullopt;
    struct stat info {};
    std::optional<std::string> text;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        error = "it is not a regular file";
    else if (std::uintmax_t(info.st_size) > MAX_IMPORT_BYTES)
        error = "it is larger than the largest save (" + std::to_string(MAX_IMPORT_BYTES >> 20) + " MiB)";
    else
        text = ReadAll(fd, MAX_IMPORT_BYTES, error);
    close(fd);
    return text;
}

bool SaveTransfer::Import(PreferenceStore& store, const fs::path& file, std::string& error) {
    std::string why;
    const auto text = ReadFile(file, why);
    if (!text) return error = file.string() + " was not imported: " + why, false;
    if (!ImportText(store, *text, why)) return error = file.string() + " was not imported: " + why, false;
    return true;
}

bool SaveTransfer::ImportText(PreferenceStore& store, const std::string& text, std::string& error) {
    if (text.size() > MAX_IMPORT_BYTES) return error = "it is larger than the largest save", false;
    std::optional<PreferenceStore::Values> lasting;
    auto values = FromJson(text, error, &lasting);
    if (!values) return false;
    for (const std::string& key : IdentityKeys()) {
        const PreferenceStore::Value* own = store.Find(key);
        if (own && !values->count(key)) (*values)[key] = *own;
    }
    return Replace(store, std::move(*values), std::move(lasting), SaveBackups::Reason::BeforeImport, error);
}

std::string SaveTransfer::Summary(const PreferenceStore::Values& values) {
    std::string money = "$0";
    if (auto it = values.find("Money"); it != values.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) {
            double amount = 0;
            if (!SaveChecks::MoneyText(*text, amount)) money = "$" + PriceText::GetStringPrice(amount);
        }
    int floors = 0;
    if (auto it = values.find("KitchensSave"); it != values.end())
        if (const auto* text = std::get_if<std::string>(&it->second)) {
            try {
                std::vector<std::string> rejected;
                floors = int(KitchenMapFromJson(*text, rejected).size());
            } catch (const std::exception&) {
            }
        }
    int golden = 0;
    if (auto it = values.find("GoldenPizza"); it != values.end())
        if (const auto* g = std::get_if<int>(&it->second)) golden = *g;
    return money + ", " + std::to_string(floors) + (floors == 1 ? " floor" : " floors") +
           (golden ? ", " + std::to_string(golden) + " golden" : "");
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
    PreferenceStore::Values lasting;
    auto values = PreferenceStore::ReadFile(found->file, why, true, &lasting);
    if (!values) return error = "the backup " + name + " cannot be read: " + why, false;
    auto checked = Checked(std::move(*values), why, lasting);
    if (!checked) return error = "the backup " + name + " was not restored: " + why, false;
    // A backup from before the lasting table has none: the lasting keys there are stay.
    std::optional<PreferenceStore::Values> kept;
    if (!lasting.empty()) kept = std::move(lasting);
    return Replace(store, std::move(*checked), std::move(kept), SaveBackups::Reason::BeforeRestore, error);
}

}  // namespace pizzeria
