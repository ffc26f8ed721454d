#include "pizzeria_services/services_server.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "client_api.h"
#include "database.h"
#include "form_store.h"
#include "remote_config_store.h"
#include "secure_random.h"

namespace pizzeria_services {

namespace {

constexpr std::size_t kMaxFormFields = 100;
constexpr const char* kJson = "application/json";

void SendError(httplib::Response& res, const ApiError& error) {
    ClientApi::Answer answer = ClientApi::Error(error);
    res.status = answer.status;
    res.set_content(answer.body, kJson);
}

// Splits an application/x-www-form-urlencoded body, keeping the order of its fields.
FormFields ParseUrlEncoded(const std::string& body) {
    FormFields fields;
    std::size_t begin = 0;
    while (begin <= body.size()) {
        std::size_t end = body.find('&', begin);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(begin, end - begin);
        if (!pair.empty()) {
            std::size_t eq = pair.find('=');
            std::string name = pair.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
            fields.emplace_back(httplib::detail::decode_url(name, true),
                                httplib::detail::decode_url(value, true));
        }
        begin = end + 1;
    }
    return fields;
}

}  // namespace

struct ServicesServer::Running {
    ServicesConfig config;
    Database db;
    std::unique_ptr<ClientApi> api;
    std::unique_ptr<RemoteConfigStore> remoteConfig;
    std::unique_ptr<FormStore> forms;
    httplib::Server http;
    std::thread thread;
    std::atomic<bool> ended = false;
    int port = 0;

    void Log(const std::string& line) const {
        if (config.log) config.log(line);
    }
    void Routes();
    void PostForm(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
};

void ServicesServer::Running::Routes() {
    http.Post(R"(/Client/([A-Za-z]+))", [this](const httplib::Request& req, httplib::Response& res) {
        std::optional<std::string> ticket;
        if (req.has_header("X-Authorization")) ticket = req.get_header_value("X-Authorization");
        ClientApi::Answer answer = api->Call(req.matches[1], req.body, ticket);
        res.status = answer.status;
        res.set_content(answer.body, kJson);
    });
    http.Get("/RemoteConfig/Tovarro/adsEach", [this](const httplib::Request&, httplib::Response& res) {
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
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            if (res.status == 413)
                SendError(res, errors::BodyTooLarge(config.maxBodyBytes));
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

void ServicesServer::Running::PostForm(const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& reader) {
    const std::string form = req.matches[1];
    bool known = false;
    for (const std::string& name : config.formNames) known = known || name == form;
    if (!known) {
        // Drain the body so that the connection stays usable, then refuse.
        auto skip = [](const char*, std::size_t) { return true; };
        if (req.is_multipart_form_data())
            reader([](const httplib::MultipartFormData&) { return true; }, skip);
        else
            reader(skip);
        if (res.status < 400) SendError(res, errors::NotFound());
        return;
    }

    FormFields fields;
    bool hasFile = false;
    bool read = false;
    if (req.is_multipart_form_data()) {
        read = reader(
            [&](const httplib::MultipartFormData& part) {
                hasFile = hasFile || !part.filename.empty();
                fields.emplace_back(part.name, std::string());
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
        if (read) fields = ParseUrlEncoded(body);
    }
    if (!read) {
        // An over-long body was already marked 413 by the reader; the error handler writes the envelope.
        if (res.status < 400) {
            if (fields.size() > kMaxFormFields)
                SendError(res, errors::InvalidParams({{"fields", {"A form takes at most 100 fields."}}}));
            else
                SendError(res, errors::InvalidRequest("The form data could not be read"));
        }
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
    if (fields.size() > kMaxFormFields) {
        SendError(res, errors::InvalidParams({{"fields", {"A form takes at most 100 fields."}}}));
        return;
    }
    forms->Add(form, fields);
    res.set_content("Your response has been recorded.", "text/plain; charset=utf-8");
}

ServicesServer::ServicesServer() = default;

ServicesServer::~ServicesServer() {
    Stop();
}

bool ServicesServer::Start(const ServicesConfig& config) {
    Stop();
    lastError_.clear();
    if (!InitCrypto()) {
        lastError_ = "libsodium could not start";
        return false;
    }
    auto run = std::make_unique<Running>();
    run->config = config;
    if (!run->db.Open(config.databasePath, lastError_)) return false;
    run->api = std::make_unique<ClientApi>(run->db, config);
    run->remoteConfig = std::make_unique<RemoteConfigStore>(run->db);
    run->forms = std::make_unique<FormStore>(run->db);

    httplib::Server& http = run->http;
    http.set_payload_max_length(config.maxBodyBytes);
    http.set_tcp_nodelay(true);  // answers are small; waiting to coalesce them only adds latency
    // SO_REUSEADDR only: httplib's default SO_REUSEPORT would let another program share (and steal from) our
    // port.
    http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    if (config.threadCount > 0) {
        std::size_t threads = config.threadCount;
        http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    }
    run->Routes();

    if (config.port == 0) {
        run->port = http.bind_to_any_port(config.bindAddress);
    } else if (http.bind_to_port(config.bindAddress, config.port)) {
        run->port = config.port;
    } else {
        run->port = -1;
    }
    if (run->port <= 0) {
        lastError_ = "cannot listen on " + config.bindAddress + ":" + std::to_string(config.port);
        return false;
    }

    run->thread = std::thread([server = &run->http, ended = &run->ended] {
        server->listen_after_bind();
        *ended = true;
    });
    // stop() only works once the loop runs, so wait for it before handing the server out.
    while (!http.is_running() && !run->ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (run->ended) {
        run->thread.join();
        lastError_ = "the server loop ended at once";
        return false;
    }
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
    bool v6 = host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(running_->port);
}

bool ServicesServer::IsRunning() const {
    return running_ != nullptr;
}

void ServicesServer::Stop() {
    if (!running_) return;
    running_->http.stop();
    if (running_->thread.joinable()) running_->thread.join();
    running_->Log("pizzeria-services stopped");
    running_.reset();
}

}  // namespace pizzeria_services
