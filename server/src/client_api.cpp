/*
 * Dispatches named backend calls to member functions and wraps what they return or throw in a JSON
 * answer. Call looks the name up, parses the body and runs the handler with the body, ticket and
 * address bundled in a Request. Handlers return only the data part or throw an ApiError, while
 * GetLeaderboard builds its whole Answer itself. The remaining members are shared steps: checking
 * the session and the title, and assembling the account details that a log-in returns.
 */
#include "client_api.h"

#include <map>

#include "request_fields.h"

namespace pizzeria_services {

namespace {

// Writes compact JSON. Invalid UTF-8 is replaced, because the library's default is to throw an
// exception that is not an ApiError and that Call would not catch.
std::string Dump(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

ClientApi::ClientApi(Database& db, const ServicesConfig& config)
    : config_(config),
      accounts_(db),
      leaderboard_(db),
      hasher_(config.passwordCost),
      throttle_(db, {config.loginFailuresPerAccount, config.loginFailuresPerAddress,
                     config.loginFailureWindowSeconds}),
      mail_({config.smtpHost, config.smtpPort, config.smtpStartTls, config.smtpCredentialsFile, config.mailFrom}) {}

// The table is built once, on first use, and only read afterwards. GetLeaderboard is missing from
// it because its return type does not fit Handler; Call deals with that name itself.
ClientApi::Handler ClientApi::Find(const std::string& name) {
    static const std::map<std::string, Handler> calls = {
        {"LoginWithCustomID", &ClientApi::LoginWithCustomID},
        {"LoginWithEmailAddress", &ClientApi::LoginWithEmailAddress},
        {"LoginWithPlayFab", &ClientApi::LoginWithPlayFab},
        {"RegisterPlayFabUser", &ClientApi::RegisterPlayFabUser},
        {"LinkCustomID", &ClientApi::LinkCustomID},
        {"UpdateUserTitleDisplayName", &ClientApi::UpdateUserTitleDisplayName},
        {"UpdateUserData", &ClientApi::UpdateUserData},
        {"SendAccountRecoveryEmail", &ClientApi::SendAccountRecoveryEmail},
        {"AddOrUpdateContactEmail", &ClientApi::AddOrUpdateContactEmail},
        {"UpdatePlayerStatistics", &ClientApi::UpdatePlayerStatistics},
    };
    auto found = calls.find(name);
    return found == calls.end() ? nullptr : found->second;
}

ClientApi::Answer ClientApi::Error(const ApiError& error) {
    // An error without a retry time gives 0, so no header is asked for; one of 30 seconds gives 30
    // here and in the body.
    return {error.httpCode(), Dump(error.Envelope()), error.retryAfterSeconds().value_or(0)};
}

ClientApi::Answer ClientApi::Call(const std::string& name, const std::string& body,
                                  const std::optional<std::string>& ticket, const std::string& address) {
    try {
        Handler handler = Find(name);
        // The name is checked before the body is parsed, so an unknown call answers 404 even when
        // its body is malformed.
        if (!handler && name != "GetLeaderboard") throw errors::NotFound();
        Json parsed = ParseRequestObject(body);
        if (!handler) return GetLeaderboard(Request{parsed, ticket, address});
        // Request holds references only, so parsed has to outlive the handler, and a handler must
        // not keep the Request.
        Json data = (this->*handler)(Request{parsed, ticket, address});
        return {200, Dump(SuccessEnvelope(std::move(data)))};
    } catch (const ApiError& error) {
        // Only ApiError becomes an answer here; any other exception passes on to the caller of
        // Call.
        return Error(error);
    }
}

std::int64_t ClientApi::RequireSession(const Request& request, const std::string* ranking,
                                       RankingVersions* versions) {
    // A missing or empty ticket gives errorCode 1074, while a ticket that yields no account gives
    // 1100; both are 401.
    if (!request.ticket || request.ticket->empty()) throw errors::NotAuthenticated();
    std::optional<std::int64_t> account = accounts_.SessionAccount(*request.ticket, ranking, versions);
    if (!account) throw errors::InvalidSessionTicket();
    return *account;
}

void ClientApi::CheckTitle(RequestFields& fields) {
    std::optional<std::string> titleId = fields.String("TitleId");
    // The check applies only when the request names a title and the configuration has one. With
    // "A1" configured, "B2" is refused, but a request without TitleId passes.
    if (titleId && !config_.titleId.empty() && *titleId != config_.titleId) throw errors::InvalidTitleId();
}

// Unset optional values are left out instead of being sent as null, yet PrivateInfo is always
// present, as an empty object if there is no email.
Json ClientApi::AccountInfo(const Account& account) {
    Json info = {{"PlayFabId", account.playFabId}, {"Created", IsoTime(account.createdAt)}};
    if (account.username) info["Username"] = *account.username;
    Json title = {{"Created", IsoTime(account.createdAt)}, {"isBanned", false}};
    if (account.displayName) title["DisplayName"] = *account.displayName;
    if (account.lastLoginAt) title["LastLogin"] = IsoTime(*account.lastLoginAt);
    info["TitleInfo"] = std::move(title);
    Json privateInfo = Json::object();
    if (account.email) privateInfo["Email"] = *account.email;
    info["PrivateInfo"] = std::move(privateInfo);
    if (account.customId) info["CustomIdInfo"] = {{"CustomId", *account.customId}};
    return info;
}

// The answer of every log-in: a new session ticket and, when asked for, the account's details.
Json ClientApi::LoginResult(const Account& account, bool newlyCreated, const Json& body) {
    // Each call starts a session, so a handler must have accepted the caller's credentials before
    // it gets here.
    Json result = {{"SessionTicket", accounts_.StartSession(account.id, config_.sessionLifetimeSeconds)},
                   {"PlayFabId", account.playFabId},
                   {"NewlyCreated", newlyCreated}};
    if (account.lastLoginAt) result["LastLoginTime"] = IsoTime(*account.lastLoginAt);

    auto params = body.find("InfoRequestParameters");
    // A missing or non-object value is ignored and no InfoResultPayload is sent; an empty object
    // still gets an empty payload.
    if (params != body.end() && params->is_object()) {
        auto asked = [&](const char* flag) {
            auto found = params->find(flag);
            // Only a JSON true counts: 1 or "true" is treated as not asked for. The type is tested
            // first because get<bool>() throws on other types.
            return found != params->end() && found->is_boolean() && found->get<bool>();
        };
        Json payload = Json::object();
        if (asked("GetUserAccountInfo")) payload["AccountInfo"] = AccountInfo(account);
        if (asked("GetPlayerProfile")) {
            Json profile = {{"PlayerId", account.playFabId}};
            if (account.displayName) profile["DisplayName"] = *account.displayName;
            payload["PlayerProfile"] = std::move(profile);
        }
        if (asked("GetPlayerStatistics")) {
            // Starting from an array makes a player without statistics get [] and not null.
            Json statistics = Json::array();
            for (const StatisticUpdate& s : leaderboard_.PlayerStatistics(account.id))
                statistics.push_back({{"StatisticName", s.name}, {"Value", s.value}, {"Version", 0}});
            payload["PlayerStatistics"] = std::move(statistics);
        }
        result["InfoResultPayload"] = std::move(payload);
    }
    return result;
}

}  // namespace pizzeria_services
