#pragma once
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pizzeria_services {

using Json = nlohmann::ordered_json;

// Field-level messages of a refused request, in the order they were found, keyed by the request field name.
using FieldDetails = std::vector<std::pair<std::string, std::vector<std::string>>>;

// A refusal that becomes the error envelope of the answer. Handlers throw it; the dispatcher catches it.
class ApiError : public std::exception {
  public:
    ApiError(int httpCode, std::string error, int errorCode, std::string message, FieldDetails details = {});

    const char* what() const noexcept override { return error_.c_str(); }
    int httpCode() const { return httpCode_; }
    const std::string& error() const { return error_; }
    int errorCode() const { return errorCode_; }
    // Set on throttling answers: the envelope carries it, and the answer a Retry-After header.
    const std::optional<int>& retryAfterSeconds() const { return retryAfterSeconds_; }
    ApiError& WithRetryAfter(int seconds) {
        retryAfterSeconds_ = seconds;
        return *this;
    }
    Json Envelope() const;

  private:
    int httpCode_;
    std::string error_;
    int errorCode_;
    std::string message_;
    FieldDetails details_;
    std::optional<int> retryAfterSeconds_;
};

// The status word that answers carry beside their numeric code ("OK", "BadRequest", "Unauthorized", ...).
std::string StatusText(int httpCode);
Json SuccessEnvelope(Json data);

namespace errors {
ApiError InvalidParams(FieldDetails details);
ApiError AccountNotFound();
ApiError InvalidUsernameOrPassword();
ApiError InvalidTitleId();
ApiError InvalidEmailAddress();
ApiError EmailAddressNotAvailable();
ApiError UsernameNotAvailable();
ApiError BodyTooLarge(std::size_t limit);
ApiError InvalidRequest(std::string message);
ApiError NotAuthenticated();
ApiError InvalidSessionTicket();
ApiError InvalidEmailOrPassword();
ApiError LinkedIdentifierAlreadyClaimed();
ApiError NotFound();
ApiError ServiceUnavailable();
ApiError TooManyRequests(int retryAfterSeconds);
}  // namespace errors

}  // namespace pizzeria_services
