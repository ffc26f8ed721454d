/*
 * Runs HTTP requests through the browser's fetch and hands the results over in Poll. Each request
 * gets a Transfer in transfers_, which keeps the memory the fetch points to alive until the
 * answer. The browser's callback only sets a flag; Poll copies the answer into the HttpRequest,
 * closes the fetch and completes the request. Refused requests take the same path, so the caller
 * still gets a request object and learns of the failure at a Poll, not from Send.
 */
#include "platform/web/fetch_http_client.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/net/url_opener.h"

namespace platform::web {

struct FetchHttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    std::string body;                        // the request body: fetch reads it until the answer
    std::vector<std::string> headerStrings;  // name, value, name, value...
    std::vector<const char*> headerPointers;
    // Null when the request was refused, here or by the browser, and again once Poll has closed
    // it.
    emscripten_fetch_t* fetch = nullptr;
    bool answered = false;  // the browser has called back; completed at the next Poll
    bool failed = false;
    std::string failure;
};

namespace {
void Answered(emscripten_fetch_t* fetch) {
    // Serves success and failure alike; Poll tells them apart by the status. The raw pointer stays
    // valid while transfers_ grows, because the vector moves the unique_ptrs and not the
    // Transfers.
    auto* t = static_cast<FetchHttpClient::Transfer*>(fetch->userData);
    t->answered = true;
}
}  // namespace

FetchHttpClient::FetchHttpClient(Settings settings) : settings_(settings) {}

FetchHttpClient::~FetchHttpClient() {
    for (auto& t : transfers_)
        if (t->fetch) emscripten_fetch_close(t->fetch);  // an unfinished fetch is aborted and calls back no more
}

std::string FetchHttpClient::MultipartBody(const std::vector<FormField>& fields, const std::string& boundary) {
    std::string body;
    for (const auto& f : fields) {
        // A quote, CR or LF in a name would end the header early; browsers escape them the same way.
        std::string name;
        for (char c : f.name) {
            if (c == '"') name += "%22";
            else if (c == '\r') name += "%0D";
            else if (c == '\n') name += "%0A";
            else name += c;
        }
        // A field a with value 1 and boundary B gives "--B", the header, an empty line, then 1;
        // the empty line divides header from value.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + f.value + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

std::shared_ptr<HttpRequest> FetchHttpClient::Get(const std::string& url) { return Send("GET", url, "", "", {}); }

std::shared_ptr<HttpRequest> FetchHttpClient::PostForm(const std::string& url, const std::vector<FormField>& fields) {
    // A boundary that appears in no value, so no field can end its part early.
    std::string boundary;
    // Only n rises past a clash, while serial_ moves on by one per form: if a value holds the
    // boundary ending in 1, the first form tries 2.
    for (unsigned long n = ++serial_;; ++n) {
        boundary = "----pizzeria-form-" + std::to_string(n);
        if (std::none_of(fields.begin(), fields.end(), [&](const FormField& f) {
                return f.value.find(boundary) != std::string::npos || f.name.find(boundary) != std::string::npos;
            }))
            break;
    }
    return Send("POST", url, "multipart/form-data; boundary=" + boundary, MultipartBody(fields, boundary), {});
}

std::shared_ptr<HttpRequest> FetchHttpClient::Post(const std::string& url, const std::string& contentType,
                                                   const std::string& body, const std::vector<HttpHeader>& headers) {
    return Send("POST", url, contentType, body, headers);
}

std::shared_ptr<HttpRequest> FetchHttpClient::Send(const std::string& method, const std::string& url,
                                                   std::string contentType, std::string body,
                                                   const std::vector<HttpHeader>& headers) {
    auto t = std::make_unique<Transfer>();
    t->request = std::make_shared<HttpRequest>();
    t->request->url = url;
    auto request = t->request;
    if (!net::UrlOpener::IsOpenable(url)) {
        t->failed = true;
        t->failure = "only http and https addresses are fetched";
        transfers_.push_back(std::move(t));
        return request;
    }
    t->body = std::move(body);
    if (!contentType.empty()) {
        t->headerStrings.push_back("Content-Type");
        t->headerStrings.push_back(std::move(contentType));
    }
    // A colon in a name is refused too, as it would end the name early; a value may hold one.
    for (const auto& h : headers) {
        // A header with a line break in it would not be one header: refuse it rather than send it.
        if (h.name.find_first_of("\r\n:") != std::string::npos || h.value.find_first_of("\r\n") != std::string::npos) {
            t->failed = true;
            t->failure = "a request header holds a line break";
            transfers_.push_back(std::move(t));
            return request;
        }
        t->headerStrings.push_back(h.name);
        t->headerStrings.push_back(h.value);
    }
    // Pointers are taken only once all strings are in: a later push_back could move the strings
    // and leave earlier pointers dangling. The null added after them marks the end of the list.
    for (auto& s : t->headerStrings) t->headerPointers.push_back(s.c_str());
    t->headerPointers.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    // The copy stops one byte short, so the zero that the init call left in the last byte still
    // ends the text.
    std::strncpy(attr.requestMethod, method.c_str(), sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = settings_.timeoutMs;
    attr.onsuccess = Answered;
    attr.onerror = Answered;
    attr.userData = t.get();
    attr.requestHeaders = t->headerPointers.data();
    if (method != "GET") {
        attr.requestData = t->body.data();
        attr.requestDataSize = t->body.size();
    }
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) {
        t->failed = true;
        t->failure = "the browser refused the request";
    }
    transfers_.push_back(std::move(t));
    return request;
}

void FetchHttpClient::Poll() {
    // Answers that arrive while these complete wait for the next Poll.
    std::vector<std::unique_ptr<Transfer>> done;
    for (auto it = transfers_.begin(); it != transfers_.end();) {
        Transfer& t = **it;
        if (!t.failed && !t.answered) {
            ++it;
            continue;
        }
        HttpRequest& r = *t.request;
        if (t.failed) {
            r.error = t.failure;
        } else {
            r.status = t.fetch->status;
            // With the default limit, a 5 MiB answer with status 200 keeps its status but gets an
            // error and no body.
            if (t.fetch->numBytes > settings_.maxBodyBytes) {
                r.error = "the answer is too large";
            } else {
                r.body.assign(t.fetch->data ? t.fetch->data : "", std::size_t(t.fetch->numBytes));
                // A 404 keeps its body and gets the error "HTTP 404"; a 204 sets succeeded.
                if (r.status == 0) r.error = "no answer (the network, or the server does not allow this page)";
                else r.succeeded = r.status >= 200 && r.status < 300;
                if (!r.succeeded && r.error.empty()) r.error = "HTTP " + std::to_string(r.status);
            }
        }
        // Closing frees the fetch's data, so it must follow the copy of the body.
        if (t.fetch) emscripten_fetch_close(t.fetch);
        t.fetch = nullptr;
        done.push_back(std::move(*it));
        it = transfers_.erase(it);
    }
    // By now each finished request is filled in and out of transfers_, so inFlight no longer
    // counts it.
    for (auto& t : done) t->request->Complete();
}

}  // namespace platform::web
