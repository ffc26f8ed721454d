#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/http.h"

namespace platform::net {

// An error answer of the game backend, or a failed request dressed as one.
struct BackendError {
    std::string apiPath;  // "/Client/LoginWithPlayFab"
    long httpCode = 0;
    std::string httpStatus;
    std::string error;  // the error name, e.g. "InvalidParams"
    int errorCode = 0;
    std::string errorMessage;
    std::vector<std::pair<std::string, std::vector<std::string>>> errorDetails;  // field -> messages

    // The path, ": ", the message (or the code, status and name when there is none), then "field: message" lines.
    std::string GenerateErrorReport() const;
};

struct BackendSettings {
    std::string baseUrl;  // empty: every call fails quietly (offline)
    std::string titleId;  // sent as TitleId with the calls made without a session, when set
    static std::string HostedBaseUrl(const std::string& titleId) { return "https://" + titleId + ".playfabapi.com"; }
};

// The game backend's client REST protocol: POST {base}/Client/{Call} with a JSON body. Exactly one of the two
// callbacks runs for each call, in a later frame on the main thread (from Poll). The session ticket of the last
// log-in lives in memory only.
class BackendClient {
public:
    using Success = std::function<void(const nlohmann::json& data)>;
    using Failure = std::function<void(const BackendError& error)>;

    explicit BackendClient(BackendSettings settings = {}) : settings_(std::move(settings)) {}

    void Call(const std::string& call, nlohmann::json request, bool needsSession, Success onSuccess, Failure onError);
    void Poll();  // after the HTTP client's Poll

    bool HasSession() const { return !sessionTicket_.empty(); }
    void ForgetSession() { sessionTicket_.clear(); }
    const BackendSettings& settings() const { return settings_; }
    std::size_t pending() const { return calls_.size(); }

    static BackendClient& Current();
    static void Install(std::shared_ptr<BackendClient> client);

    static constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

private:
    struct PendingCall {
        std::string apiPath;
        std::shared_ptr<HttpRequest> request;  // null: fails at the next Poll
        Success onSuccess;
        Failure onError;
    };
    void Answer(PendingCall& call);

    BackendSettings settings_;
    std::string sessionTicket_;
    std::vector<PendingCall> calls_;
};

}  // namespace platform::net
