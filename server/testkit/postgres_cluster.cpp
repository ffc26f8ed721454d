/*
 * Sets up a private PostgreSQL server and creates and drops databases on it. Start must succeed
 * first: it finds the programs, makes a folder, runs initdb, then pg_ctl, and on success sets
 * port_ and the stop_ callback. Database calls each open a short connection of their own to that
 * port. Stop undoes Start in reverse, and the destructor calls it too, so a half-finished Start
 * also has its folder removed. SharedPostgres keeps one such cluster for the process behind a
 * mutex.
 */
#include "postgres_cluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <vector>

namespace pizzeria_services::testkit {

namespace {

// Binding with port 0 makes the kernel pick an unused port, which getsockname reads back. The
// socket is closed again so that the server can bind the port, so another program may take it in
// between; Start retries for that reason. Returns 0 when the bind fails.
int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        socklen_t size = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::filesystem::path PostgresCluster::FindPrograms() {
    std::error_code ignored;
    std::filesystem::path best;
    int bestVersion = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ignored)) {
        // Versions compare as numbers, so 14 beats 9, which a text comparison would rank higher. A
        // name without leading digits counts as 0. If the directory is missing, the loop has no
        // entries and the result stays empty.
        int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb") &&
            std::filesystem::exists(entry.path() / "bin" / "pg_ctl")) {
            bestVersion = version;
            best = entry.path() / "bin";
        }
    }
    return best;
}

bool PostgresCluster::Start(std::string& error) {
    programs_ = FindPrograms();
    if (programs_.empty()) {
        error = "PostgreSQL is not installed (no initdb under /usr/lib/postgresql)";
        return false;
    }
    std::random_device random;
    // Run as root, the server's user must reach the folder: /tmp is open to all, a root TMPDIR may not be.
    std::filesystem::path base =
        geteuid() == 0 ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path();
    folder_ = base / ("pizzeria-pg-" + std::to_string(getpid()) + "-" + std::to_string(random() % 100000));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    if (geteuid() == 0) {
        const passwd* user = getpwnam("postgres");
        if (!user) user = getpwnam("nobody");
        if (!user) {
            error = "running as root, and there is no postgres or nobody user to run PostgreSQL as";
            return false;
        }
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        dropPrivileges_ = true;
        // initdb runs as this user and creates its data directory inside the folder, so the folder
        // must belong to that user first.
        if (chown(folder_.c_str(), uid_, gid_) != 0) {
            error = "cannot hand " + folder_.string() + " to the PostgreSQL user";
            return false;
        }
    }

    // Runs one program of the cluster with its output in a log file; its exit status, or -1.
    auto run = [&](std::vector<std::string> args, const std::filesystem::path& log) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::string logPath = log.string();
        const char* env[] = {"LC_ALL=C", "PATH=/usr/bin:/bin", nullptr};
        pid_t child = fork();
        if (child == 0) {
            // The order matters: after setuid the process may no longer change its groups. The log
            // is opened afterwards, so it is created as the unprivileged user.
            if (dropPrivileges_ && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0))
                _exit(126);
            int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            int in = open("/dev/null", O_RDONLY);
            if (in >= 0) dup2(in, 0);
            execve(argv[0], argv.data(), const_cast<char* const*>(env));
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) < 0) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    std::filesystem::path data = folder_ / "data";
    std::filesystem::path setupLog = folder_ / "setup.log";
    if (run({(programs_ / "initdb").string(), "-D", data.string(), "-U", "postgres", "--auth=trust",
             "--no-sync", "-E", "UTF8", "--locale=C"},
            setupLog) != 0) {
        error = "initdb failed: " + ReadFile(setupLog);
        return false;
    }
    // Five tries with a fresh port each, since a port can be lost before the server binds it.
    // port_ is set only after pg_ctl, waiting up to 60 seconds, reports the server as up.
    for (int attempt = 0; attempt < 5 && port_ == 0; ++attempt) {
        int port = FreeLoopbackPort();
        std::string options = "-p " + std::to_string(port) + " -k " + folder_.string() +
                              " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
                              " -c full_page_writes=off -c max_connections=300";
        if (run({(programs_ / "pg_ctl").string(), "-D", data.string(), "-l",
                 (folder_ / "server.log").string(), "-w", "-t", "60", "-o", options, "start"},
                setupLog) == 0)
            port_ = port;
    }
    if (port_ == 0) {
        error = "pg_ctl could not start PostgreSQL: " + ReadFile(folder_ / "server.log");
        return false;
    }
    stop_ = [this, run, data] {
        run({(programs_ / "pg_ctl").string(), "-D", data.string(), "-m", "immediate", "-w", "stop"},
            folder_ / "setup.log");
    };
    return true;
}

void PostgresCluster::Stop() {
    // The server must be down before its folder goes, and stop_ still needs folder_ for its log.
    // Clearing all three members makes a second call, such as the destructor's, do nothing.
    if (stop_) stop_();
    stop_ = nullptr;
    port_ = 0;
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }
}

bool PostgresCluster::Admin(const std::string& sql, std::string& error) {
    std::string url = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/postgres";
    PGconn* conn = PQconnectdb(url.c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(conn, sql.c_str());
        // Only statements that return no rows count as success; a SELECT would yield
        // PGRES_TUPLES_OK and be reported as failed.
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) error = PQresultErrorMessage(result);
        PQclear(result);
    } else {
        error = PQerrorMessage(conn);
    }
    PQfinish(conn);
    return ok;
}

// The name goes into the SQL unquoted and into the address as it is, so it must be a plain
// lower-case identifier: PostgreSQL folds unquoted names to lower case.
std::string PostgresCluster::CreateDatabase(const std::string& name, std::string& error) {
    if (!Admin("CREATE DATABASE " + name, error)) return {};
    return "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

void PostgresCluster::DropDatabase(const std::string& name) {
    std::string ignored;
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    Admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)", ignored);
}

PostgresCluster* SharedPostgres(std::string& error, bool& installed) {
    static std::mutex mutex;
    static std::unique_ptr<PostgresCluster> cluster;
    static std::string failure;
    std::lock_guard<std::mutex> lock(mutex);
    installed = !PostgresCluster::FindPrograms().empty();
    // A failed start is remembered in `failure` and not tried again, so later callers get the same
    // error at once. The cluster is held by pointer because its stop_ callback captures `this`,
    // which must not move.
    if (!cluster && failure.empty()) {
        auto made = std::make_unique<PostgresCluster>();
        if (made->Start(failure)) cluster = std::move(made);
    }
    error = failure;
    return cluster.get();
}

}  // namespace pizzeria_services::testkit
