#pragma once
#include <map>
#include <optional>
#include <string>

#include "database.h"

namespace pizzeria_services {

// The values the game reads from its configuration server: the interstitial interval and the developer
// message.
class RemoteConfigStore {
  public:
    static constexpr const char* kAdsEach = "adsEach";
    static constexpr const char* kAndroidMessage = "androidMessage";
    static constexpr const char* kDefaultAdsEach = "200";
    static constexpr const char* kDefaultMessage = R"({"Version":-1,"message":{}})";

    explicit RemoteConfigStore(Database& db) : db_(db) {}

    std::string AdsEach();         // seconds between interstitials, as text
    std::string AndroidMessage();  // the developer-message record, as JSON text

    // False with `error` set when the value is not a positive number of seconds.
    bool SetAdsEach(const std::string& seconds, std::string& error);
    // Stores {"Version":version,"message":{language: text, ...}}; an empty language name is refused.
    bool SetAndroidMessage(int version, const std::map<std::string, std::string>& texts, std::string& error);
    // Accepts a whole record as JSON text, checked for the shape the game reads.
    bool SetAndroidMessageJson(const std::string& json, std::string& error);

  private:
    std::optional<std::string> Get(const char* key);
    void Set(const char* key, const std::string& value);

    Database& db_;
};

}  // namespace pizzeria_services
