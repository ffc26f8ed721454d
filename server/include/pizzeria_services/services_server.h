#pragma once
#include <memory>
#include <string>

#include "pizzeria_services/services_config.h"

namespace pizzeria_services {

// The HTTP server, run on its own threads so that a game or a test can embed it.
class ServicesServer {
  public:
    ServicesServer();
    ~ServicesServer();
    ServicesServer(const ServicesServer&) = delete;
    ServicesServer& operator=(const ServicesServer&) = delete;

    // Opens (or creates) the database, binds and starts serving; false with LastError() when it cannot.
    bool Start(const ServicesConfig& config);
    int Port() const;             // the bound port while running, else 0
    std::string BaseUrl() const;  // "http://<bind address>:<port>"
    bool IsRunning() const;
    void Stop();  // waits for the server thread; safe to call twice
    const std::string& LastError() const { return lastError_; }

  private:
    struct Running;
    std::unique_ptr<Running> running_;
    std::string lastError_;
};

}  // namespace pizzeria_services
