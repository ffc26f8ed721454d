/*
 * Holds the process's current HTTP client and implements two clients that need no network. Both
 * queue a request when it is sent and complete it only in Poll, so the caller has the request in
 * hand before it is answered. The scripted client asks its handler for the answer at send time and
 * delivers it at a Poll.
 */
#include "platform/http.h"

#include <utility>

namespace platform {
namespace {
std::shared_ptr<HttpClient>& Installed() {
    static std::shared_ptr<HttpClient> client = std::make_shared<OfflineHttpClient>();
    return client;
}
}  // namespace

HttpClient& HttpClient::Current() { return *Installed(); }
void HttpClient::Install(std::shared_ptr<HttpClient> client) {
    // Null puts the offline client back, so Current has an object to return. A reference from
    // Current should not be kept across this call, which may release the old client.
    Installed() = client ? std::move(client) : std::make_shared<OfflineHttpClient>();
}

std::shared_ptr<HttpRequest> OfflineHttpClient::Get(const std::string& url) {
    auto r = std::make_shared<HttpRequest>();
    r->url = url;
    pending_.push_back(r);
    return r;
}
std::shared_ptr<HttpRequest> OfflineHttpClient::PostForm(const std::string& url, const std::vector<FormField>&) {
    return Get(url);
}
std::shared_ptr<HttpRequest> OfflineHttpClient::Post(const std::string& url, const std::string&, const std::string&,
                                                     const std::vector<HttpHeader>&) {
    return Get(url);
}
void OfflineHttpClient::Poll() {
    // The queue is taken out first, so a request sent during Complete waits for the next Poll.
    auto done = std::move(pending_);
    pending_.clear();
    for (auto& r : done) {
        r->succeeded = false;
        r->error = "offline";
        r->Complete();
    }
}

void ScriptedHttpClient::OnText(const std::string& url, std::string body) {
    On(url, [body](const std::string&, const std::string&, const std::vector<FormField>&) { return Answer{true, 200, body}; });
}
std::shared_ptr<HttpRequest> ScriptedHttpClient::Get(const std::string& url) { return Send("GET", url, {}); }
std::shared_ptr<HttpRequest> ScriptedHttpClient::PostForm(const std::string& url, const std::vector<FormField>& f) {
    return Send("POST", url, f);
}
std::shared_ptr<HttpRequest> ScriptedHttpClient::Post(const std::string& url, const std::string&, const std::string& body,
                                                      const std::vector<HttpHeader>& headers) {
    sentBody_ = body;
    sentHeaders_ = headers;
    return Send("POST", url, {});
}
std::shared_ptr<HttpRequest> ScriptedHttpClient::Send(const std::string& method, const std::string& url,
                                                      const std::vector<FormField>& f) {
    // The exchange empties the body and headers left by Post, so a later Get or PostForm does not
    // record them again.
    sent_.push_back({method, url, f, std::exchange(sentBody_, {}), std::exchange(sentHeaders_, {})});
    auto r = std::make_shared<HttpRequest>();
    r->url = url;
    // A URL without a handler fails with "HTTP 404".
    Answer a{false, 404, "", false};
    if (auto it = handlers_.find(url); it != handlers_.end()) a = it->second(method, url, f);
    pending_.emplace_back(r, a);
    return r;
}
void ScriptedHttpClient::Poll() {
    auto now = std::move(pending_);
    pending_.clear();
    for (auto& [r, a] : now) {
        // A held request goes back in the queue with the same answer.
        if (a.hold) {
            pending_.emplace_back(r, a);
            continue;
        }
        r->status = a.status;
        r->body = a.body;
        // Both conditions count: an answer of true with status 500 still fails, with the error
        // "HTTP 500".
        r->succeeded = a.succeeded && a.status >= 200 && a.status < 300;
        if (!r->succeeded) r->error = "HTTP " + std::to_string(a.status);
        r->Complete();
    }
}

}  // namespace platform
