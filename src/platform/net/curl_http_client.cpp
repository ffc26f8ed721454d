/*
 * Runs HTTP requests through libcurl's multi interface without blocking the caller. Get, PostForm
 * and Post start from Begin, which creates a Transfer with the common options, then add their own
 * data and hand the easy handle to the multi handle. Poll moves the traffic, lets Finish turn
 * curl's result into the request's status and error, and completes the request. A request that
 * cannot start is kept in the same list and fails at the next Poll, so callers handle both cases
 * alike.
 */
#include "platform/net/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/log.h"

namespace platform::net {

// Held by unique_ptr in transfers_ because curl keeps its raw address, which must not change when
// the vector grows. A null easy handle means the transfer is over or never started.
struct CurlHttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    // curl reads the body from here without copying it, so it must stay unchanged until the
    // transfer ends.
    std::string postBody;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    bool failedEarly = false;  // never started; completes at the next Poll
    std::string earlyError;
};

namespace {
CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlHttpClient::Transfer*>(user);
    const size_t n = size * count;
    // The body arrives in pieces, so the limit is tested against the running total before
    // appending. With a limit of 100 and 95 bytes held, a piece of 5 is accepted and a piece of 6
    // aborts.
    if (t->request->body.size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0;  // makes curl abort the transfer with a write error
    }
    t->request->body.append(data, n);
    return n;
}

bool IsWebAddress(const std::string& url) {
    auto starts = [&](const char* p) {
        const std::string prefix(p);
        if (url.size() <= prefix.size()) return false;
        return std::equal(prefix.begin(), prefix.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return starts("http://") || starts("https://");
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};
}  // namespace

CurlHttpClient::CurlHttpClient(CurlHttpSettings settings) : settings_(settings) {
    // A function-local static, so curl's global setup runs once, before the first multi handle is
    // made, however many clients follow.
    static CurlGlobal global;
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& t : transfers_) {
        if (t->easy) {
            // An easy handle must leave the multi handle before its cleanup, and the form and
            // header list are freed after the handle that used them. Requests still running are
            // dropped without Complete.
            curl_multi_remove_handle(Multi(multi_), t->easy);
            curl_easy_cleanup(t->easy);
        }
        // Both may be null, as after a Get; curl's free functions accept that.
        curl_mime_free(t->mime);
        curl_slist_free_all(t->headers);
    }
    curl_multi_cleanup(Multi(multi_));
}

CurlHttpClient::Transfer& CurlHttpClient::Begin(const std::string& url) {
    auto t = std::make_unique<Transfer>();
    t->request = std::make_shared<HttpRequest>();
    t->request->url = url;
    t->maxBody = settings_.maxBodyBytes;
    Transfer& ref = *t;
    // Listed before the checks below, so a refused request is also picked up by Poll. The
    // reference stays good because the vector moves only the pointer.
    transfers_.push_back(std::move(t));
    if (!IsWebAddress(url)) {
        Fail(ref, "only http and https addresses are fetched");
        return ref;
    }
    ref.easy = curl_easy_init();
    if (!ref.easy) {
        Fail(ref, "could not create a transfer");
        return ref;
    }
    CURL* e = ref.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // The address check above sees just the first URL; this keeps a redirect from leading to
    // another scheme, such as file.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, settings_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    // Stops early when the server announces a size over the limit; OnBody catches answers whose
    // size is not known in advance.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxBodyBytes));
    // Keeps curl's timeouts from using signals, which do not mix with a threaded program.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &ref);
    // Lets Poll get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &ref);
    return ref;
}

void CurlHttpClient::Fail(Transfer& t, const std::string& why) {
    // Only noted here. Poll copies the error into the request, so the caller has the request in
    // hand before it completes.
    t.failedEarly = true;
    t.earlyError = why;
}

std::shared_ptr<HttpRequest> CurlHttpClient::Get(const std::string& url) {
    Transfer& t = Begin(url);
    if (t.easy) curl_multi_add_handle(Multi(multi_), t.easy);
    return t.request;
}

std::shared_ptr<HttpRequest> CurlHttpClient::PostForm(const std::string& url, const std::vector<FormField>& fields) {
    Transfer& t = Begin(url);
    if (!t.easy) return t.request;
    t.mime = curl_mime_init(t.easy);
    for (const auto& f : fields) {
        curl_mimepart* part = curl_mime_addpart(t.mime);
        curl_mime_name(part, f.name.c_str());
        // curl copies the name and value, so the caller's fields may go away. The explicit size
        // lets a value contain zero bytes.
        curl_mime_data(part, f.value.data(), f.value.size());
    }
    curl_easy_setopt(t.easy, CURLOPT_MIMEPOST, t.mime);
    curl_multi_add_handle(Multi(multi_), t.easy);
    return t.request;
}

std::shared_ptr<HttpRequest> CurlHttpClient::Post(const std::string& url, const std::string& contentType,
                                                  const std::string& body, const std::vector<HttpHeader>& headers) {
    Transfer& t = Begin(url);
    if (!t.easy) return t.request;
    // Copied before curl is given the pointer below; the caller's string may be gone by the time
    // it is sent.
    t.postBody = body;
    t.headers = curl_slist_append(t.headers, ("Content-Type: " + contentType).c_str());
    // A header name with no value removes curl's own "Expect: 100-continue", which could hold back
    // a larger body while waiting for the server's consent.
    t.headers = curl_slist_append(t.headers, "Expect:");
    // An unusable header is left out and the request still goes. A colon is refused in a name but
    // allowed in a value.
    for (const auto& h : headers) {
        // A header line with a line break in it would smuggle a second header.
        if (h.name.find_first_of("\r\n:") != std::string::npos || h.value.find_first_of("\r\n") != std::string::npos)
            continue;
        t.headers = curl_slist_append(t.headers, (h.name + ": " + h.value).c_str());
    }
    curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.postBody.c_str());
    curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postBody.size()));
    curl_multi_add_handle(Multi(multi_), t.easy);
    return t.request;
}

void CurlHttpClient::Finish(Transfer& t, int curlCode) {
    HttpRequest& r = *t.request;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    const auto code = static_cast<CURLcode>(curlCode);
    // Tested first because curl reports OnBody's abort as a plain write error, which would hide
    // the real reason.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "answer larger than " + std::to_string(settings_.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = curl_easy_strerror(code);
    } else if (r.status < 200 || r.status >= 300) {
        // The body is kept for an HTTP error: a 400 gives "HTTP 400" here, and BackendClient still
        // reads the JSON error from it.
        r.error = "HTTP " + std::to_string(r.status);
    }
    r.succeeded = r.error.empty();
    // What arrived before the abort is a cut-off answer, so it is not passed on.
    if (!r.succeeded && t.tooLarge) r.body.clear();
}

void CurlHttpClient::Poll() {
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    std::vector<std::shared_ptr<HttpRequest>> completed;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        if (!t) continue;
        // The result is read before the handle is removed, because removing it makes the message
        // invalid.
        Finish(*t, msg->data.result);
        curl_multi_remove_handle(Multi(multi_), t->easy);
        curl_easy_cleanup(t->easy);
        // Marks the transfer as finished for the partition below.
        t->easy = nullptr;
    }
    // Complete after the bookkeeping: a waiting sequence may send a new request from inside Complete's caller.
    auto keep = std::stable_partition(transfers_.begin(), transfers_.end(), [](const auto& t) {
        // Running transfers stay in front, finished and refused ones go to the back, both in the
        // order they were started.
        return t->easy != nullptr && !t->failedEarly;
    });
    // Moved out of transfers_ before Complete runs, so a new request can be added without
    // disturbing the loop, and inFlight() no longer counts these.
    std::vector<std::unique_ptr<Transfer>> done(std::make_move_iterator(keep), std::make_move_iterator(transfers_.end()));
    transfers_.erase(keep, transfers_.end());
    for (auto& t : done) {
        if (t->failedEarly) {
            t->request->succeeded = false;
            t->request->error = t->earlyError;
        }
        if (!t->request->succeeded) Log::Debug("http: " + t->request->error);
        curl_mime_free(t->mime);
        curl_slist_free_all(t->headers);
        t->request->Complete();
    }
}

}  // namespace platform::net
