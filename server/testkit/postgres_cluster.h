#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace pizzeria_services::testkit {

// A throw-away PostgreSQL cluster for tests and benchmarks: initdb and pg_ctl from the system's PostgreSQL,
// in a temporary folder, on a free loopback port, with trust authentication for loopback only. Run as root,
// it runs the server as the unprivileged "postgres" (or "nobody") user, since PostgreSQL refuses root.
class PostgresCluster {
  public:
    PostgresCluster() = default;
    ~PostgresCluster() { Stop(); }
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The folder of initdb and pg_ctl, or empty when PostgreSQL is not installed.
    static std::filesystem::path FindPrograms();

    // False with `error` when the cluster cannot be set up or started.
    bool Start(std::string& error);
    void Stop();
    bool running() const { return port_ > 0; }

    // Creates an empty database and returns its postgresql:// address; empty with `error` on failure.
    std::string CreateDatabase(const std::string& name, std::string& error);
    void DropDatabase(const std::string& name);

  private:
    bool Admin(const std::string& sql, std::string& error);

    std::filesystem::path folder_;
    std::filesystem::path programs_;
    int port_ = 0;
    unsigned uid_ = 0;
    unsigned gid_ = 0;
    bool dropPrivileges_ = false;
    std::function<void()> stop_;
};

// One cluster for the whole process, started on first use and stopped at exit.
// nullptr with `error` when there is none; `installed` tells whether PostgreSQL is there at all.
PostgresCluster* SharedPostgres(std::string& error, bool& installed);

}  // namespace pizzeria_services::testkit
