#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sequence.h"

namespace platform {

// One HTTP request in flight. It completes in a later frame, never inside the call that sent it.
class HttpRequest : public AsyncOperation {
public:
    std::string url;
    bool succeeded = false;  // transport worked and the status was 2xx
    long status = 0;
    std::string body;
    std::string error;
};

struct FormField {
    std::string name, value;
};

struct HttpHeader {
    std::string name, value;
};

// The engine's HTTP client. The desktop build uses libcurl; headless runs and tests use the scripted client,
// and the offline client fails every request in the next frame.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual std::shared_ptr<HttpRequest> Get(const std::string& url) = 0;
    virtual std::shared_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<FormField>& fields) = 0;
    // A POST of one body (the backend's JSON calls), with extra request headers.
    virtual std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& contentType,
                                              const std::string& body, const std::vector<HttpHeader>& headers) = 0;
    virtual void Poll() = 0;  // completes finished requests; called once per frame
    virtual std::size_t inFlight() const { return 0; }  // requests sent and not yet completed

    static HttpClient& Current();
    static void Install(std::shared_ptr<HttpClient> client);
};

// Fails every request, one frame later, as a missing network does.
class OfflineHttpClient : public HttpClient {
public:
    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<FormField>& fields) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& contentType, const std::string& body,
                                      const std::vector<HttpHeader>& headers) override;
    void Poll() override;

private:
    std::vector<std::shared_ptr<HttpRequest>> pending_;
};

// Answers as a test tells it: a handler per URL; requests complete at the next Poll (or later, when held).
class ScriptedHttpClient : public HttpClient {
public:
    struct Answer {
        bool succeeded = true;
        long status = 200;
        std::string body;
        bool hold = false;  // never completes (a server that hangs)
    };
    using Handler = std::function<Answer(const std::string& method, const std::string& url, const std::vector<FormField>&)>;

    void On(const std::string& url, Handler handler) { handlers_[url] = std::move(handler); }
    void OnText(const std::string& url, std::string body);
    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<FormField>& fields) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& contentType, const std::string& body,
                                      const std::vector<HttpHeader>& headers) override;
    void Poll() override;

    // Recorded before the handler runs, so a handler can read its own request here.
    struct Sent {
        std::string method, url;
        std::vector<FormField> fields;
        std::string body;
        std::vector<HttpHeader> headers;
    };
    const std::vector<Sent>& sent() const { return sent_; }

private:
    std::shared_ptr<HttpRequest> Send(const std::string& method, const std::string& url, const std::vector<FormField>& f);
    std::map<std::string, Handler> handlers_;
    std::vector<std::pair<std::shared_ptr<HttpRequest>, Answer>> pending_;
    std::vector<Sent> sent_;
    std::string sentBody_;
    std::vector<HttpHeader> sentHeaders_;
};

}  // namespace platform
