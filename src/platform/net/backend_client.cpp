/*
 * Turns named backend calls into JSON POSTs through the installed HTTP client and routes the
 * answers to success or failure callbacks. Call only queues an entry, leaving its request null
 * when nothing can be sent; Poll takes the finished entries out and passes them to Answer, which
 * sorts good answers from errors. A session ticket found in a good answer is stored and sent with
 * later calls that need one. The session is checked when Call runs, so the log-in must have been
 * answered before such a call is made.
 */
#include "platform/net/backend_client.h"

#include "platform/log.h"

namespace platform::net {
namespace {
using nlohmann::json;

std::shared_ptr<BackendClient>& Installed() {
    // Built on first use, so Current() works before Install: that default client has no base URL,
    // and its calls fail at Poll.
    static std::shared_ptr<BackendClient> client = std::make_shared<BackendClient>();
    return client;
}

std::string StringOr(const json& j, const char* key, std::string def = {}) {
    // A value of the wrong type counts as missing: a numeric "status" gives the default instead of
    // an exception.
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// A failed request or an answer we cannot read: a service-unavailable error, as the hosted client reports one.
BackendError Unavailable(const std::string& apiPath, long httpCode, const std::string& message) {
    BackendError e;
    e.apiPath = apiPath;
    e.httpCode = httpCode;
    e.httpStatus = "ServiceUnavailable";
    e.error = "ServiceUnavailable";
    e.errorCode = 1123;
    e.errorMessage = message;
    return e;
}

BackendError FromEnvelope(const std::string& apiPath, const json& j, long httpCode) {
    BackendError e;
    e.apiPath = apiPath;
    // Read without a check because Answer has already made sure that "code" is an integer.
    e.httpCode = j["code"].get<long>();
    // A zero code in the body says nothing, so the status of the HTTP answer stands in.
    if (e.httpCode == 0) e.httpCode = httpCode;
    e.httpStatus = StringOr(j, "status");
    e.error = StringOr(j, "error", "ServiceUnavailable");
    if (auto it = j.find("errorCode"); it != j.end() && it->is_number_integer()) e.errorCode = it->get<int>();
    e.errorMessage = StringOr(j, "errorMessage");
    if (auto it = j.find("errorDetails"); it != j.end() && it->is_object()) {
        // A field may carry a list of messages or a single string. With neither it is kept with an
        // empty list, which adds no line to the report.
        for (auto& [field, messages] : it->items()) {
            std::vector<std::string> list;
            if (messages.is_array())
                for (auto& m : messages)
                    if (m.is_string()) list.push_back(m.get<std::string>());
            if (messages.is_string()) list.push_back(messages.get<std::string>());
            e.errorDetails.emplace_back(field, std::move(list));
        }
    }
    return e;
}
}  // namespace

std::string BackendError::GenerateErrorReport() const {
    std::string report = apiPath + ": ";
    if (!errorMessage.empty()) {
        report += errorMessage;
    } else {
        report += "Http Code: " + std::to_string(httpCode) + "\nHttp Status: " + httpStatus + "\nError: " + error;
    }
    for (const auto& [field, messages] : errorDetails)
        for (const auto& m : messages) report += "\n" + field + ": " + m;
    return report;
}

BackendClient& BackendClient::Current() { return *Installed(); }
void BackendClient::Install(std::shared_ptr<BackendClient> client) {
    // A null client puts a fresh default one in place, since Current() dereferences the pointer
    // unchecked. References taken from Current() earlier stay valid only while someone else still
    // owns the old client.
    Installed() = client ? std::move(client) : std::make_shared<BackendClient>();
}

void BackendClient::Call(const std::string& call, json request, bool needsSession, Success onSuccess, Failure onError) {
    // The key lookup below needs an object; a null or array request is replaced by an empty one.
    if (!request.is_object()) request = json::object();
    // A TitleId given by the caller wins over the one in the settings.
    if (!needsSession && !settings_.titleId.empty() && !request.contains("TitleId")) request["TitleId"] = settings_.titleId;
    PendingCall pending{"/Client/" + call, nullptr, std::move(onSuccess), std::move(onError)};
    // Otherwise the request stays null, and Answer reports the failure from Poll, so the caller's
    // callback never runs inside Call.
    if (!settings_.baseUrl.empty() && (!needsSession || HasSession())) {
        std::vector<HttpHeader> headers;
        if (needsSession) headers.push_back({"X-Authorization", sessionTicket_});
        pending.request = HttpClient::Current().Post(settings_.baseUrl + pending.apiPath, "application/json",
                                                     request.dump(), headers);
    }
    calls_.push_back(std::move(pending));
}

void BackendClient::Poll() {
    // Callbacks may make new calls; those wait for a later Poll.
    std::vector<PendingCall> ready;
    // Finished entries move to a local list first: a callback that makes a call appends to calls_,
    // which could invalidate an iterator or reference into it.
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (!it->request || it->request->isDone()) {
            ready.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& c : ready) Answer(c);
}

void BackendClient::Answer(PendingCall& c) {
    auto fail = [&](const BackendError& e) {
        Log::Debug("backend: " + e.apiPath + " failed: " + e.error);
        if (c.onError) c.onError(e);
    };
    if (!c.request) {
        // A null request has two causes. Without a base URL the client is offline; with one, the
        // session was missing when the call was made.
        const bool offline = settings_.baseUrl.empty();
        BackendError e = Unavailable(c.apiPath, 0, offline ? "The service is not available" : "Must be logged in");
        if (!offline) {
            e.httpStatus = "Unauthorized";
            e.httpCode = 401;
            e.error = "NotAuthenticated";
            e.errorCode = 1074;
        }
        return fail(e);
    }
    const HttpRequest& r = *c.request;
    // The HTTP status is not judged here, because an error status can still carry a readable JSON
    // error. A body of exactly 1048576 bytes is accepted.
    if (r.body.empty() || r.body.size() > kMaxAnswerBytes) {
        return fail(Unavailable(c.apiPath, r.status, r.body.empty() ? "Could not reach the service" : "Answer too large"));
    }
    // With exceptions off, broken JSON gives a discarded value, which fails the is_object test
    // below.
    json j = json::parse(r.body, nullptr, false);
    auto code = j.is_object() ? j.find("code") : j.end();
    if (!j.is_object() || code == j.end() || !code->is_number_integer()) {
        return fail(Unavailable(c.apiPath, r.status, "Unexpected answer from the service"));
    }
    // The code inside the body decides: HTTP 200 with a body code of 400 is still an error.
    if (code->get<long>() != 200) return fail(FromEnvelope(c.apiPath, j, r.status));
    auto data = j.find("data");
    if (data == j.end() || !data->is_object()) {
        return fail(Unavailable(c.apiPath, r.status, "Unexpected answer from the service"));
    }
    // Stored before the callback runs, so a log-in's onSuccess can make session calls at once. An
    // answer without a ticket leaves the earlier one in place.
    if (auto ticket = data->find("SessionTicket"); ticket != data->end() && ticket->is_string()) {
        sessionTicket_ = ticket->get<std::string>();
    }
    if (c.onSuccess) c.onSuccess(*data);
}

}  // namespace platform::net
