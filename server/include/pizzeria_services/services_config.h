#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pizzeria_services {

// How much work one password hash costs. Interactive is what a real deployment uses; Minimum is libsodium's
// floor, for tests and benchmarks that create many accounts.
enum class PasswordCost { Interactive, Minimum };

struct ServicesConfig {
    std::string databasePath = "pizzeria-services.db";  // ":memory:" keeps everything in memory
    std::string bindAddress = "127.0.0.1";
    int port = 0;                          // 0 picks a free port; read it back with Port()
    std::size_t maxBodyBytes = 64 * 1024;  // larger request bodies are refused with 413
    std::string titleId;                   // when set, requests that name another title are refused
    PasswordCost passwordCost = PasswordCost::Interactive;
    std::int64_t sessionLifetimeSeconds = 24 * 60 * 60;
    std::size_t threadCount = 0;  // worker threads for ready requests; 0 takes one per core (at least 4)
    std::size_t hashThreads =
        0;  // threads for the password calls; 0 takes a quarter of the cores (at least 1)

    // Time limits of a connection: waiting for the next request, receiving a request's headers, then its
    // body. The header and body limits are a grace that every byte received extends at the minimum rate.
    std::chrono::milliseconds idleTimeout{5000};
    std::chrono::milliseconds headerTimeout{10000};
    std::chrono::milliseconds bodyTimeout{30000};
    std::size_t minRequestBytesPerSecond = 1024;
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    // Reverse proxies in front of the server: their connections are not capped, and the client's address is
    // the last one they add to X-Forwarded-For. Any other peer's own address counts.
    std::vector<std::string> trustedProxies;
    // Origins of web pages allowed to call the services from a browser (CORS), such as
    // "https://play.example.com"; none by default, and a page of any other origin gets no answer it can read.
    std::vector<std::string> allowedOrigins;

    // Failed log-ins allowed per account and per client address within the window; past that the log-in
    // calls answer 429 until the window ends.
    int loginFailuresPerAccount = 10;
    int loginFailuresPerAddress = 50;
    std::int64_t loginFailureWindowSeconds = 15 * 60;
    // The web forms and the field names each takes; a post with any other field is refused.
    struct Form {
        std::string name;
        std::vector<std::string> fields;
    };
    std::vector<Form> forms = {
        {"newsletter", {"entry.1779638590", "entry.1648702734"}},
        {"playtime", {"entry.627325435", "entry.129578141", "entry.1467784397", "entry.1004368809"}},
        {"feedback", {"entry.1785138206", "entry.1650682159", "entry.824427488", "entry.email"}},
    };
    // The SMTP relay recovery mail goes out through; without a host mails stay in the outbox. Credentials
    // (user on the first line, password on the second) are read from a file and sent only after STARTTLS.
    std::string smtpHost;
    int smtpPort = 25;
    bool smtpStartTls = false;
    std::string smtpCredentialsFile;
    std::string mailFrom = "pizzeria-services@localhost";
    // One line per request (method, path, status) and per start or stop; never bodies or headers.
    std::function<void(std::string_view)> log;
};

}  // namespace pizzeria_services
