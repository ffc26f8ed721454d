#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace platform::web {

// The web page's HTTP client: the browser's fetch. The browser answers between frames; an answer is handed to
// the game at the next Poll, so a request sent now completes in a later frame, never inside the call. Only
// http and https addresses are fetched, and an answer larger than the limit fails the request.
class FetchHttpClient : public HttpClient {
public:
    struct Settings {
        unsigned long timeoutMs = 15000;
        std::size_t maxBodyBytes = 4 * 1024 * 1024;
    };
    FetchHttpClient() : FetchHttpClient(Settings{}) {}
    explicit FetchHttpClient(Settings settings);
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<FormField>& fields) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& contentType, const std::string& body,
                                      const std::vector<HttpHeader>& headers) override;
    void Poll() override;
    std::size_t inFlight() const override { return transfers_.size(); }

    // The multipart/form-data body of `fields` with `boundary`, as a browser's form sends it.
    static std::string MultipartBody(const std::vector<FormField>& fields, const std::string& boundary);

    struct Transfer;

private:
    std::shared_ptr<HttpRequest> Send(const std::string& method, const std::string& url, std::string contentType,
                                      std::string body, const std::vector<HttpHeader>& headers);
    Settings settings_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    unsigned long serial_ = 0;
};

}  // namespace platform::web
