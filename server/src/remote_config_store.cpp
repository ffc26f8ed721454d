/*
 * Keeps settings as text rows in the remote_config table, with built-in defaults where no row
 * exists. The public setters check their input first and store nothing when they return false. A
 * message given as JSON is taken apart and passed through SetAndroidMessage, so both ways in store
 * the same shape.
 */
#include "remote_config_store.h"

#include <cmath>
#include <cstdlib>

#include "api_error.h"

namespace pizzeria_services {

std::optional<std::string> RemoteConfigStore::Get(const char* key) {
    Lease c = db_.Read();
    Query q = c.Prepare("SELECT value FROM remote_config WHERE key = ?");
    q.Bind(key);
    // A missing row is nullopt, while a stored empty value comes back as an empty string; only the
    // former brings in a default.
    if (!q.Step()) return std::nullopt;
    return q.Text(0);
}

void RemoteConfigStore::Set(const char* key, const std::string& value) {
    Lease c = db_.Write();
    c.Prepare(
         "INSERT INTO remote_config (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = "
         "excluded.value")
        .BindAll(key, value)
        .Run();
}

std::string RemoteConfigStore::AdsEach() {
    return Get(kAdsEach).value_or(kDefaultAdsEach);
}

std::string RemoteConfigStore::AndroidMessage() {
    return Get(kAndroidMessage).value_or(kDefaultMessage);
}

bool RemoteConfigStore::SetAdsEach(const std::string& seconds, std::string& error) {
    char* end = nullptr;
    double value = std::strtod(seconds.c_str(), &end);
    // strtod must use up the whole text: "200s" stops at the s and is refused, as are "0", "inf"
    // and "nan".
    if (seconds.empty() || end != seconds.c_str() + seconds.size() || !std::isfinite(value) || value <= 0) {
        error = "the ad interval must be a positive number of seconds, such as 200";
        return false;
    }
    // The text is stored as given, not the parsed number, so "2e2" stays "2e2".
    Set(kAdsEach, seconds);
    return true;
}

bool RemoteConfigStore::SetAndroidMessage(int version, const std::map<std::string, std::string>& texts,
                                          std::string& error) {
    Json record = {{"Version", version}, {"message", Json::object()}};
    for (const auto& [language, text] : texts) {
        if (language.empty()) {
            error = "a message text needs a language name, such as English";
            return false;
        }
        record["message"][language] = text;
    }
    // Written on one line with UTF-8 left unescaped. Bytes that are not valid UTF-8 become U+FFFD,
    // where the default handler would throw.
    Set(kAndroidMessage, record.dump(-1, ' ', false, Json::error_handler_t::replace));
    return true;
}

bool RemoteConfigStore::SetAndroidMessageJson(const std::string& json, std::string& error) {
    Json record = Json::parse(json, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        error = "the message file is not a JSON object";
        return false;
    }
    auto version = record.find("Version");
    auto message = record.find("message");
    // 3 passes but 3.0 does not, since it parses as a floating-point number.
    if (version == record.end() || !version->is_number_integer()) {
        error = "the message needs an integer \"Version\"";
        return false;
    }
    if (message == record.end() || !message->is_object()) {
        error = "the message needs a \"message\" object of language names to texts";
        return false;
    }
    std::map<std::string, std::string> texts;
    for (auto it = message->begin(); it != message->end(); ++it) {
        if (!it.value().is_string()) {
            error = "the text for " + it.key() + " is not a string";
            return false;
        }
        texts[it.key()] = it.value().get<std::string>();
    }
    // Only the version and the texts go on, so other keys in the file are dropped; an empty
    // language name is refused by this call.
    return SetAndroidMessage(version->get<int>(), texts, error);
}

}  // namespace pizzeria_services
