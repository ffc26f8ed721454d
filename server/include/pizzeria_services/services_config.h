#pragma once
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
    std::size_t threadCount = 0;  // worker threads; 0 leaves httplib's default
    std::vector<std::string> formNames = {"newsletter", "playtime", "feedback"};
    // One line per request (method, path, status) and per start or stop; never bodies or headers.
    std::function<void(std::string_view)> log;
};

}  // namespace pizzeria_services
