/*
 * Assembles the HTTP service: Start opens the database, builds the API and the stores on it,
 * registers the routes and puts an HttpFront before the router. All of this lives in one Running
 * object, which exists only between a successful Start and Stop and whose address the route
 * handlers capture. Client calls go to ClientApi, the configuration reads to RemoteConfigStore and
 * form posts through PostForm to FormStore. Refusals and exceptions end as the same JSON error
 * envelope, and the origin headers are added after routing.
 */
#include "pizzeria_services/services_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "client_api.h"
#include "database.h"
#include "form_store.h"
#include "http_front.h"
#include "remote_config_store.h"
#include "secure_random.h"

namespace pizzeria_services {

namespace {

constexpr std::size_t kMaxFormFields = 100;
constexpr const char* kJson = "application/json";

void SendAnswer(httplib::Response& res, const ClientApi::Answer& answer) {
    res.status = answer.status;
    if (answer.retryAfterSeconds > 0) res.set_header("Retry-After", std::to_string(answer.retryAfterSeconds));
    res.set_content(answer.body, kJson);
}

void SendError(httplib::Response& res, const ApiError& error) {
    SendAnswer(res, ClientApi::Error(error));
}

// A refusal that leaves part of the body unread ends the connection with its answer.
void SendRefusal(httplib::Response& res, const ApiError& error) {
    SendError(res, error);
    res.set_header("Connection", "close");
}

// The origin must equal a configured entry character for character, including scheme, port and
// case; there is no wildcard.
bool AllowsOrigin(const ServicesConfig& config, const std::string& origin) {
    return std::find(config.allowedOrigins.begin(), config.allowedOrigins.end(), origin) != config.allowedOrigins.end();
}

// Of the headers a preflight asks for, the ones the client calls send (compared without case), as a list.
std::string AllowedRequestHeaders(const std::string& asked) {
    static const char* const kSent[] = {"content-type", "x-authorization"};
    std::string allowed;
    std::size_t start = 0;
    // With <=, an empty list still makes one round, whose empty name matches nothing.
    // "X-Authorization, Accept" yields "x-authorization".
    while (start <= asked.size()) {
        std::size_t comma = asked.find(',', start);
        if (comma == std::string::npos) comma = asked.size();
        std::string name = asked.substr(start, comma - start);
        // For a blank name find_first_not_of gives npos, which erases everything; on the next line
        // npos + 1 wraps to 0, so that erase is harmless too.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        for (const char* sent : kSent)
            if (name == sent) allowed += (allowed.empty() ? "" : ", ") + name;
        start = comma + 1;
    }
    return allowed;
}

// The calls that hash a password or wait on the mail relay run on threads of their own.
bool HashesPassword(const std::string& path) {
    return path == "/Client/LoginWithEmailAddress" || path == "/Client/LoginWithPlayFab" ||
           path == "/Client/RegisterPlayFabUser" || path == "/Client/SendAccountRecoveryEmail";
}

// Splits an application/x-www-form-urlencoded body, keeping the order of its fields.
FormFields ParseUrlEncoded(const std::string& body) {
    FormFields fields;
    std::size_t begin = 0;
    while (begin <= body.size()) {
        std::size_t end = body.find('&', begin);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(begin, end - begin);
        // Empty pairs are dropped, so "a=1&&b=x=y" gives a with "1" and b with "x=y": only the
        // first '=' separates. A name without '=' gets an empty value.
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string name = pair.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
            // Decoding comes after splitting, so an encoded '&' or '=' stays part of the data. The
            // true argument also turns '+' into a space.
            fields.emplace_back(httplib::detail::decode_url(name, true),
                                httplib::detail::decode_url(value, true));
        }
        begin = end + 1;
    }
    return fields;
}

}  // namespace

// Members are destroyed in reverse order, so the order here matters: front goes before the router
// it was given, and the stores go before the database they refer to. The handlers hold a pointer
// to this object, so it must stay at one address.
struct ServicesServer::Running {
    ServicesConfig config;
    std::unique_ptr<Database> db;
    std::unique_ptr<ClientApi> api;
    std::unique_ptr<RemoteConfigStore> remoteConfig;
    std::unique_ptr<FormStore> forms;
    Router http;
    std::unique_ptr<HttpFront> front;
    int port = 0;

    void Log(const std::string& line) const {
        if (config.log) config.log(line);
    }
    void Routes();
    // The peer's address, or for a trusted reverse proxy the client address it forwarded.
    std::string ClientAddress(const httplib::Request& req) const;
    void PostForm(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
};

std::string ServicesServer::Running::ClientAddress(const httplib::Request& req) const {
    const auto& proxies = config.trustedProxies;
    // The forwarded header counts only when the peer itself is a listed proxy; any other client
    // could write what it likes there.
    if (std::find(proxies.begin(), proxies.end(), req.remote_addr) == proxies.end()) return req.remote_addr;
    // The proxy appends the address it saw, to the header's last line or as a line of its own; entries before
    // it came from the client and prove nothing.
    std::size_t lines = req.get_header_value_count("X-Forwarded-For");
    if (lines == 0) return req.remote_addr;
    std::string forwarded = req.get_header_value("X-Forwarded-For", lines - 1);
    std::size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    std::size_t begin = last.find_first_not_of(' ');
    std::size_t end = last.find_last_not_of(' ');
    // From "a, b" this returns "b". A blank last entry falls back to the peer's address.
    return begin == std::string::npos ? req.remote_addr : last.substr(begin, end - begin + 1);
}

void ServicesServer::Running::Routes() {
    // Browsers: the pages of the allowed origins may read the answers, and their preflights are answered.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Unhandled passes every other method on to the routes below.
        if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Allow", "GET, POST, OPTIONS");
        if (!req.has_header("Origin")) {
            res.status = 204;
            return httplib::Server::HandlerResponse::Handled;
        }
        // A refused preflight gets a bare 403. An accepted one gets its
        // Access-Control-Allow-Origin from the post-routing handler, the one place that sets that
        // header.
        if (!AllowsOrigin(config, req.get_header_value("Origin"))) {
            res.status = 403;
            return httplib::Server::HandlerResponse::Handled;
        }
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        const std::string headers = AllowedRequestHeaders(req.get_header_value("Access-Control-Request-Headers"));
        if (!headers.empty()) res.set_header("Access-Control-Allow-Headers", headers);
        // Browsers may reuse the preflight answer for ten minutes, so a changed origin list can
        // take that long to be noticed.
        res.set_header("Access-Control-Max-Age", "600");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (!req.has_header("Origin")) return;
        const std::string origin = req.get_header_value("Origin");
        // Set for refused origins as well: the answer depends on the origin, so a cache must not
        // give one origin's copy to another.
        res.set_header("Vary", "Origin");
        if (AllowsOrigin(config, origin)) res.set_header("Access-Control-Allow-Origin", origin);
    });
    http.Post(R"(/Client/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
        // Keeps a missing header distinct from an empty one when the call is handed over.
        std::optional<std::string> ticket;
        if (req.has_header("X-Authorization")) ticket = req.get_header_value("X-Authorization");
        SendAnswer(res, api->Call(req.matches[1], req.body, ticket, ClientAddress(req)));
    });
    http.Get("/RemoteConfig/Tovarro/adsEach", [this](const httplib::Request&, httplib::Response& res) {
        // Caches may keep the value but must revalidate it before use, so that a changed setting
        // reaches the game.
        res.set_header("Cache-Control", "no-cache");
        res.set_content(remoteConfig->AdsEach(), "text/plain; charset=utf-8");
    });
    http.Get("/RemoteConfig/Tovarro/androidMessage", [this](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "no-cache");
        res.set_content(remoteConfig->AndroidMessage(), "application/json; charset=utf-8");
    });
    http.Get("/static/ping",
             [](const httplib::Request&, httplib::Response& res) { res.set_content("pong", "text/plain"); });
    http.Post(R"(/forms/([A-Za-z0-9_-]+))",
              [this](const httplib::Request& req, httplib::Response& res,
                     const httplib::ContentReader& reader) { PostForm(req, res, reader); });

    // Answers that no handler wrote (unknown paths, bodies over the limit) still get an error envelope.
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
            // A handler that already wrote its own error body, as SendAnswer does, keeps it; only
            // bare statuses get an envelope here.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            if (res.status == 413)
                SendRefusal(res, errors::BodyTooLarge(config.maxBodyBytes));
            else if (res.status == 404)
                SendError(res, errors::NotFound());
            else if (res.status == 400)
                SendError(res, errors::InvalidRequest("The request could not be read"));
            else
                SendError(
                    res, ApiError(res.status, StatusText(res.status), res.status, "The request was refused"));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            // The exception's text goes to the log only, while the client gets the general
            // unavailable error. Something thrown that is not a std::exception leaves this default
            // in place.
            std::string what = "unknown error";
            try {
                if (ep) std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            Log("error in " + req.method + " " + req.path + ": " + what);
            SendError(res, errors::ServiceUnavailable());
        });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        Log(req.method + " " + req.path + " " + std::to_string(res.status));
    });
}

// Reads the body through the content reader, for multipart and URL-encoded posts alike, and stores
// the form only after every check has passed, so a refused post leaves nothing behind.
void ServicesServer::Running::PostForm(const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& reader) {
    const std::string form = req.matches[1];
    const ServicesConfig::Form* spec = nullptr;
    for (const ServicesConfig::Form& candidate : config.forms) {
        // The loop does not stop at a match, so of two forms with the same name the later one
        // applies.
        if (candidate.name == form) spec = &candidate;
    }
    if (!spec) {
        // Drain the body so that the connection stays usable, then refuse.
        auto skip = [](const char*, std::size_t) { return true; };
        if (req.is_multipart_form_data())
            reader([](const httplib::MultipartFormData&) { return true; }, skip);
        else
            reader(skip);
        if (res.status < 400) SendError(res, errors::NotFound());
        // The reader gave up on an over-long body, so unread bytes may remain and the connection
        // cannot carry another request.
        if (res.status == 413) res.set_header("Connection", "close");
        return;
    }

    FormFields fields;
    bool hasFile = false;
    bool read = false;
    if (req.is_multipart_form_data()) {
        read = reader(
            [&](const httplib::MultipartFormData& part) {
                // A file part is only noted here. The refusal waits until the body has been read,
                // which leaves the connection usable.
                hasFile = hasFile || !part.filename.empty();
                // The part's header arrives before its data: this adds the entry whose value the
                // second callback fills through fields.back(), possibly in several pieces.
                fields.emplace_back(part.name, std::string());
                // The 101st part returns false and ends the read, so a flood of parts is not
                // collected. The resulting size of 101 is what tells this case apart below.
                return fields.size() <= kMaxFormFields;
            },
            [&](const char* data, std::size_t size) {
                fields.back().second.append(data, size);
                return true;
            });
    } else {
        std::string body;
        read = reader([&](const char* data, std::size_t size) {
            body.append(data, size);
            return true;
        });
        // Parsed only once the whole body is in, because a pair or an escape may be split between
        // two pieces.
        if (read) fields = ParseUrlEncoded(body);
    }
    if (!read) {
        // An over-long body was already marked 413 by the reader; the error handler writes the envelope.
        if (res.status < 400) {
            if (fields.size() > kMaxFormFields)
                SendRefusal(res, errors::InvalidParams({{"fields", {"A form takes at most 100 fields."}}}));
            else
                SendRefusal(res, errors::InvalidRequest("The form data could not be read"));
        }
        res.set_header("Connection", "close");
        return;
    }
    if (hasFile) {
        SendError(res, errors::InvalidParams({{"fields", {"Forms take text fields only."}}}));
        return;
    }
    if (fields.empty()) {
        SendError(res, errors::InvalidParams({{"fields", {"A form post needs at least one field."}}}));
        return;
    }
    // Reached by URL-encoded forms, whose fields can be counted only after parsing; multipart ones
    // were cut off while being read.
    if (fields.size() > kMaxFormFields) {
        SendError(res, errors::InvalidParams({{"fields", {"A form takes at most 100 fields."}}}));
        return;
    }
    // The first field the form does not list refuses the whole post.
    for (const auto& [name, value] : fields) {
        if (std::find(spec->fields.begin(), spec->fields.end(), name) == spec->fields.end()) {
            // dump quotes and escapes the client's field name for the message; the replace handler
            // substitutes invalid UTF-8, on which dump would otherwise throw.
            SendError(res, errors::InvalidParams({{"fields", {"The form " + form + " takes no field named " +
                                                              Json(name).dump(-1, ' ', false,
                                                                              Json::error_handler_t::replace) +
                                                              "."}}}));
            return;
        }
    }
    forms->Add(form, fields);
    res.set_content("Your response has been recorded.", "text/plain; charset=utf-8");
}

ServicesServer::ServicesServer() = default;

ServicesServer::~ServicesServer() {
    Stop();
}

// Builds everything in a local Running and publishes it last, so a failure at any step drops the
// partial set and leaves running_ empty. The previous server has been stopped by then, so a failed
// restart leaves none running.
bool ServicesServer::Start(const ServicesConfig& config) {
    Stop();
    lastError_.clear();
    // Comes first because the random and digest functions need libsodium initialised.
    if (!InitCrypto()) {
        lastError_ = "libsodium could not start";
        return false;
    }
    auto run = std::make_unique<Running>();
    run->config = config;
    run->db = Database::Open(config.databasePath, lastError_);
    if (!run->db) return false;
    run->api = std::make_unique<ClientApi>(*run->db, config);
    run->remoteConfig = std::make_unique<RemoteConfigStore>(*run->db);
    run->forms = std::make_unique<FormStore>(*run->db);

    Router& http = run->http;
    // The framer below gets the same limit. It passes on a request with an over-long declared body
    // without that body and relies on the handler side to answer 413, so keep the two equal.
    http.set_payload_max_length(config.maxBodyBytes);
    run->Routes();

    // hardware_concurrency may return 0 when the count is unknown; max makes that 1.
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    FrontLimits limits;
    limits.idleTimeout = config.idleTimeout;
    limits.headerTimeout = config.headerTimeout;
    limits.bodyTimeout = config.bodyTimeout;
    limits.minBytesPerSecond = config.minRequestBytesPerSecond;
    limits.maxConnections = config.maxConnections;
    limits.maxConnectionsPerAddress = config.maxConnectionsPerAddress;
    limits.unlimitedAddresses = config.trustedProxies;
    limits.framing.maxBodyBytes = config.maxBodyBytes;
    // Unless configured, 8 cores give 8 workers and 2 slow threads, while 2 cores give the
    // minimums of 4 and 1.
    limits.workerThreads = config.threadCount > 0 ? config.threadCount : std::max<std::size_t>(4, cores);
    limits.slowThreads = config.hashThreads > 0 ? config.hashThreads : std::max<std::size_t>(1, cores / 4);
    // The pointer stays valid after run is moved into running_, since only ownership moves and not
    // the object.
    Running* raw = run.get();
    run->front = std::make_unique<HttpFront>(http, limits, HashesPassword,
                                             [raw](const std::string& line) { raw->Log(line); });
    // Port and BaseUrl report the port Bind returned, not the configured one. Zero or less means
    // failure.
    run->port = run->front->Bind(config.bindAddress, config.port, lastError_);
    if (run->port <= 0) return false;
    run->front->Start();
    run->Log("pizzeria-services listening on http://" + config.bindAddress + ":" + std::to_string(run->port));
    running_ = std::move(run);
    return true;
}

int ServicesServer::Port() const {
    return running_ ? running_->port : 0;
}

std::string ServicesServer::BaseUrl() const {
    if (!running_) return {};
    const std::string& host = running_->config.bindAddress;
    // A colon in the host marks an IPv6 address, which a URL needs in brackets to keep it apart
    // from the port.
    bool v6 = host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(running_->port);
}

bool ServicesServer::IsRunning() const {
    return running_ != nullptr;
}

// Does nothing when no server runs, so Start and the destructor can call it freely. The front is
// stopped before reset frees the router and stores that its requests use.
void ServicesServer::Stop() {
    if (!running_) return;
    running_->front->Stop();
    running_->Log("pizzeria-services stopped");
    running_.reset();
}

}  // namespace pizzeria_services
