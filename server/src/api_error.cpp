/*
 * Builds the JSON envelopes of answers and the fixed set of refusals the API can give. A function
 * in the errors namespace fills an ApiError with an HTTP code, an error word, a numeric errorCode
 * and a message; its caller throws it, and Envelope later turns it into the answer's body.
 * Successful results go through SuccessEnvelope instead, which uses the same code and status keys.
 * Nothing here keeps state between calls.
 */
#include "api_error.h"

namespace pizzeria_services {

ApiError::ApiError(int httpCode, std::string error, int errorCode, std::string message, FieldDetails details)
    : httpCode_(httpCode),
      error_(std::move(error)),
      errorCode_(errorCode),
      message_(std::move(message)),
      details_(std::move(details)) {}

// Json is the ordered type, so keys are sent in the order they are added here. errorDetails and
// retryAfterSeconds are left out, rather than sent as null, when they are not set.
Json ApiError::Envelope() const {
    Json body = {{"code", httpCode_},
                 {"status", StatusText(httpCode_)},
                 {"error", error_},
                 {"errorCode", errorCode_},
                 {"errorMessage", message_}};
    if (!details_.empty()) {
        Json details = Json::object();
        // Assigning by key means that a field listed twice in the details keeps only its last list
        // of messages.
        for (const auto& [field, messages] : details_) details[field] = messages;
        body["errorDetails"] = std::move(details);
    }
    if (retryAfterSeconds_) body["retryAfterSeconds"] = *retryAfterSeconds_;
    return body;
}

std::string StatusText(int httpCode) {
    switch (httpCode) {
        case 200:
            return "OK";
        case 400:
            return "BadRequest";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "NotFound";
        case 405:
            return "MethodNotAllowed";
        case 408:
            return "RequestTimeout";
        case 409:
            return "Conflict";
        case 413:
            return "RequestEntityTooLarge";
        case 415:
            return "UnsupportedMediaType";
        case 429:
            return "TooManyRequests";
        case 431:
            return "RequestHeaderFieldsTooLarge";
        case 500:
            return "InternalServerError";
        case 501:
            return "NotImplemented";
        case 503:
            return "ServiceUnavailable";
        default:
            // Codes without a case of their own fall back by range: 422 gives "BadRequest" and 502
            // gives "InternalServerError".
            return httpCode < 500 ? "BadRequest" : "InternalServerError";
    }
}

Json SuccessEnvelope(Json data) {
    return Json{{"code", 200}, {"status", "OK"}, {"data", std::move(data)}};
}

namespace errors {

ApiError InvalidParams(FieldDetails details) {
    return ApiError(400, "InvalidParams", 1000, "Invalid input parameters", std::move(details));
}
// Sent as 400 like the log-in refusals; among these functions only NotFound answers 404, so a
// client tells the refusals apart by error or errorCode.
ApiError AccountNotFound() {
    return ApiError(400, "AccountNotFound", 1001, "User not found");
}
ApiError InvalidUsernameOrPassword() {
    return ApiError(400, "InvalidUsernameOrPassword", 1003, "Invalid username or password");
}
ApiError InvalidTitleId() {
    return ApiError(400, "InvalidTitleId", 1004, "Invalid title id");
}
ApiError InvalidEmailAddress() {
    return ApiError(400, "InvalidEmailAddress", 1005, "Email address is not valid");
}
ApiError EmailAddressNotAvailable() {
    return ApiError(400, "EmailAddressNotAvailable", 1006, "Email address not available");
}
ApiError UsernameNotAvailable() {
    return ApiError(400, "UsernameNotAvailable", 1009, "Username not available");
}
// The limit is written into the message, so 1024 reads "larger than 1024 bytes".
ApiError BodyTooLarge(std::size_t limit) {
    return ApiError(413, "BodyTooLarge", 1068,
                    "The request body is larger than " + std::to_string(limit) + " bytes");
}
// The message reaches the client unchanged as errorMessage, so word it for that reader.
ApiError InvalidRequest(std::string message) {
    return ApiError(400, "InvalidRequest", 1071, std::move(message));
}
ApiError NotAuthenticated() {
    return ApiError(401, "NotAuthenticated", 1074, "This API method does not allow anonymous callers.");
}
ApiError InvalidSessionTicket() {
    return ApiError(401, "InvalidSessionTicket", 1100, "The session ticket is invalid or has expired");
}
ApiError InvalidEmailOrPassword() {
    return ApiError(400, "InvalidEmailOrPassword", 1142, "Invalid email address or password");
}
ApiError LinkedIdentifierAlreadyClaimed() {
    return ApiError(400, "LinkedIdentifierAlreadyClaimed", 1184,
                    "This custom id is already linked to another account");
}
ApiError NotFound() {
    return ApiError(404, "NotFound", 1, "No such API method or resource");
}
// WithRetryAfter returns a reference to the temporary, which is copied into the result before the
// temporary ends.
ApiError TooManyRequests(int retryAfterSeconds) {
    return ApiError(429, "APIClientRequestRateLimitExceeded", 1199,
                    "The client has made too many requests and is being throttled; retry later")
        .WithRetryAfter(retryAfterSeconds);
}
// Shares errorCode 1 with NotFound, so that number alone does not identify the refusal.
ApiError ServiceUnavailable() {
    return ApiError(500, "InternalServerError", 1, "The service could not complete the request");
}

}  // namespace errors

}  // namespace pizzeria_services
