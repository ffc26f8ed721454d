#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/http.h"

namespace platform::net {

struct CurlHttpSettings {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;                // a server that hangs fails the request after this
    std::size_t maxBodyBytes = 4 * 1024 * 1024;  // a larger answer fails the request
    long maxRedirects = 3;
};

// The desktop HTTP client: libcurl's multi interface, driven only from Poll on the main thread. A request sent
// now completes at a later Poll, never inside the call. Only http and https addresses are fetched.
class CurlHttpClient : public HttpClient {
public:
    explicit CurlHttpClient(CurlHttpSettings settings = {});
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<FormField>& fields) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const std::string& contentType, const std::string& body,
                                      const std::vector<HttpHeader>& headers) override;
    void Poll() override;

    std::size_t inFlight() const override { return transfers_.size(); }
    const CurlHttpSettings& settings() const { return settings_; }

    struct Transfer;  // one request and its curl handles

private:
    Transfer& Begin(const std::string& url);
    void Fail(Transfer& t, const std::string& why);
    void Finish(Transfer& t, int curlCode);

    CurlHttpSettings settings_;
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform::net
