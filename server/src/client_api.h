#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "account_store.h"
#include "api_error.h"
#include "leaderboard_store.h"
#include "login_throttle.h"
#include "mail_relay.h"
#include "password_hasher.h"
#include "pizzeria_services/services_config.h"

namespace pizzeria_services {

class RequestFields;

// The backend calls, POST /Client/{name}: each takes the JSON body and answers a success or an error
// envelope.
class ClientApi {
  public:
    ClientApi(Database& db, const ServicesConfig& config);

    struct Answer {
        int status = 200;
        std::string body;
        int retryAfterSeconds = 0;  // a Retry-After header when positive
    };
    // `ticket` is the X-Authorization header, absent when the request had none; `address` is the client's.
    Answer Call(const std::string& name, const std::string& body, const std::optional<std::string>& ticket,
                const std::string& address = {});

    static Answer Error(const ApiError& error);

  private:
    struct Request {
        const Json& body;
        const std::optional<std::string>& ticket;
        const std::string& address;
    };
    using Handler = Json (ClientApi::*)(const Request&);
    static Handler Find(const std::string& name);

    // Account calls.
    Json LoginWithCustomID(const Request& request);
    Json LoginWithEmailAddress(const Request& request);
    Json LoginWithPlayFab(const Request& request);
    Json RegisterPlayFabUser(const Request& request);
    Json LinkCustomID(const Request& request);
    Json UpdateUserTitleDisplayName(const Request& request);
    Json UpdateUserData(const Request& request);
    Json SendAccountRecoveryEmail(const Request& request);
    Json AddOrUpdateContactEmail(const Request& request);
    // Leaderboard calls.
    Json UpdatePlayerStatistics(const Request& request);
    // Answers whole: the text of an unchanged ranking is sent again as it was.
    Answer GetLeaderboard(const Request& request);

    std::int64_t RequireSession(const Request& request, const std::string* ranking = nullptr,
                                RankingVersions* versions = nullptr);
    void CheckTitle(RequestFields& fields);
    Json LoginResult(const Account& account, bool newlyCreated, const Json& body);
    Json AccountInfo(const Account& account);
    // Verifies a password log-in under the throttle: 429 while `throttleKey` or the address is blocked.
    template <class Refusal>
    void CheckPassword(const Request& request, const std::string& throttleKey,
                       const std::optional<Account>& account, const std::string& password, Refusal refusal);

    // The last answers of GetLeaderboard, by statistic, start and count, with the held ranking they show.
    struct CachedBoard {
        std::shared_ptr<const LeaderboardStore::Entries> source;
        std::string answer;
    };
    std::mutex boardsMutex_;
    std::map<std::string, CachedBoard> boards_;

    ServicesConfig config_;
    AccountStore accounts_;
    LeaderboardStore leaderboard_;
    PasswordHasher hasher_;
    LoginThrottle throttle_;
    MailRelay mail_;
};

}  // namespace pizzeria_services
