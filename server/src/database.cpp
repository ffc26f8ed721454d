/*
 * Opens the store behind a location string and carries out the database interface on SQLite,
 * handing PostgreSQL addresses to OpenPostgres. SqliteDatabase holds one writing connection and,
 * for a file, a set of read-only ones, and lends them out as leases whose end unlocks the
 * connection's mutex. A connection keeps its compiled statements in a cache, and a Query binds,
 * steps and resets one of them. Opening runs in a fixed order: writer, schema, checkpoint thread,
 * readers. The checkpoint thread has its own connection and runs until the destructor stops it.
 */
#include "database.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "postgres_database.h"

namespace pizzeria_services {

namespace {

// Reads the connection's last error, so call it before another SQLite call on that connection
// replaces the code and message. The extended code tells a UNIQUE or primary key clash from other
// constraint failures, and only those two set uniqueViolation().
[[noreturn]] void Fail(sqlite3* db, const char* what) {
    int code = db ? sqlite3_extended_errcode(db) : 0;
    bool unique = code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY;
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"), unique);
}

constexpr int kSchemaVersion = 2;
constexpr std::size_t kReaders = 8;

// Times are stored as Unix seconds; names that players type compare without regard to case.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id            INTEGER PRIMARY KEY,
    playfab_id    TEXT NOT NULL UNIQUE,
    username      TEXT UNIQUE COLLATE NOCASE,
    email         TEXT UNIQUE COLLATE NOCASE,
    password_hash TEXT,
    display_name  TEXT,
    contact_email TEXT,
    data_version  INTEGER NOT NULL DEFAULT 0,
    created_at    INTEGER NOT NULL,
    last_login_at INTEGER
);
CREATE TABLE IF NOT EXISTS custom_ids (
    custom_id  TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    linked_at  INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS custom_ids_by_account ON custom_ids(account_id);
CREATE TABLE IF NOT EXISTS sessions (
    ticket_hash BLOB PRIMARY KEY,
    account_id  INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    created_at  INTEGER NOT NULL,
    expires_at  INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS user_data (
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    key        TEXT NOT NULL,
    value      TEXT NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, key)
);
CREATE TABLE IF NOT EXISTS statistics (
    name       TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    value      INTEGER NOT NULL,
    seq        INTEGER NOT NULL,
    PRIMARY KEY (name, account_id)
);
CREATE INDEX IF NOT EXISTS statistics_ranking ON statistics(name, value DESC, seq);
CREATE INDEX IF NOT EXISTS statistics_seq ON statistics(seq);
CREATE TABLE IF NOT EXISTS outbox (
    id         INTEGER PRIMARY KEY,
    created_at INTEGER NOT NULL,
    recipient  TEXT NOT NULL,
    subject    TEXT NOT NULL,
    body       TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS recovery_codes (
    code_hash  BLOB PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS remote_config (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS form_rows (
    id          INTEGER PRIMARY KEY,
    form        TEXT NOT NULL,
    received_at INTEGER NOT NULL,
    fields      TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS form_rows_by_form ON form_rows(form, id);
CREATE TABLE IF NOT EXISTS login_failures (
    key          TEXT PRIMARY KEY,
    window_start INTEGER NOT NULL,
    failures     INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS login_failures_by_start ON login_failures(window_start);
)sql";

// Owns one compiled statement. SQLite counts parameters from 1 but result columns from 0, so next_
// starts at 1 while Int(0) reads the first column.
class SqliteStatement : public Statement {
  public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }

    void BindText(std::string_view text) override {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the caller's text may
        // be gone by the time Step runs.
        if (sqlite3_bind_text(stmt_, next_++, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK)
            Fail(db_, "bind");
    }
    void BindInt(std::int64_t value) override {
        if (sqlite3_bind_int64(stmt_, next_++, value) != SQLITE_OK) Fail(db_, "bind");
    }
    void BindNull() override {
        if (sqlite3_bind_null(stmt_, next_++) != SQLITE_OK) Fail(db_, "bind");
    }
    void BindBlob(const void* data, std::size_t size) override {
        if (sqlite3_bind_blob(stmt_, next_++, data, static_cast<int>(size), SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(db_, "bind");
    }
    bool Step() override {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, "step");
    }
    std::int64_t Int(int column) const override { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const override {
        // Fetch the text before its byte count: the first call may convert the value, and the
        // count then fits the converted form. The explicit length keeps embedded zero bytes. NULL
        // comes back as an empty string, so callers that must tell the two apart need IsNull.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }
    bool IsNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    void Reset() override {
        // sqlite3_reset keeps the bindings, hence the separate clear. Its result is ignored
        // because it only repeats an error that Step has already thrown.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        next_ = 1;
    }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    int next_ = 1;
};

class SqliteConnection : public Connection {
  public:
    ~SqliteConnection() override {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        cache_.clear();
        if (db_) sqlite3_close(db_);
    }

    bool Open(const std::string& path, bool readOnly, std::string& error, bool checkpointsHere = true) {
        // SQLITE_OPEN_NOMUTEX turns off SQLite's own lock on the connection, so two threads must
        // never use one at the same time; the leases and the checkpoint thread's private
        // connection see to that.
        int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                    SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            error = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
            return false;
        }
        try {
            sqlite3_busy_timeout(db_, 5000);  // the admin commands may write while the server runs
            if (!readOnly) {
                // WAL mode is recorded in the database file, so the read-only connections find it
                // already set. With synchronous=NORMAL a commit in this mode does not wait for the
                // disk: a power cut may lose the latest commits but leaves the file consistent.
                Exec("PRAGMA journal_mode=WAL");
                Exec("PRAGMA synchronous=NORMAL");
            }
            // Checkpoints (which wait for the disk) run on a connection of their own, not inside commits.
            if (!readOnly && !checkpointsHere) Exec("PRAGMA wal_autocheckpoint=0");
            // SQLite sets this for each connection and leaves it off by default; without it ON
            // DELETE CASCADE would do nothing.
            Exec("PRAGMA foreign_keys=ON");
        } catch (const DatabaseError& e) {
            error = e.what();
            return false;
        }
        return true;
    }

    void CreateSchema() {
        Query version = Prepare("PRAGMA user_version");
        std::int64_t current = version.Step() ? version.Int(0) : 0;
        if (current > kSchemaVersion)
            throw DatabaseError("database was written by a newer pizzeria-services");
        // Begin stands outside the try because there is nothing to roll back when it fails. Tables
        // and version number change in one transaction, so a failure leaves both as they were.
        Begin();
        try {
            if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, "schema");
            Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
            Commit();
        } catch (...) {
            Rollback();
            throw;
        }
    }

    // Compiles a text on first use and returns the same statement afterwards. Two live queries
    // with equal text on one connection would share bindings and result, so end the first before
    // preparing the second. Entries stay until the connection closes: keep the SQL fixed and bind
    // the values.
    Query Prepare(const char* sql) override {
        auto found = cache_.find(std::string_view(sql));
        if (found == cache_.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(db_, "prepare");
            found = cache_.emplace(sql, std::make_unique<SqliteStatement>(db_, stmt)).first;
        }
        return Query(*found->second);
    }
    void Exec(const char* sql) override {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, sql);
    }
    // IMMEDIATE takes the write lock at the start, so waiting for another process happens here and
    // not halfway through, where a transaction that began as a read could fail when it first
    // writes.
    void Begin() override { Exec("BEGIN IMMEDIATE"); }
    void Commit() override { Exec("COMMIT"); }
    // Errors are dropped because this runs in destructors and catch blocks, and SQLite may already
    // have rolled back by itself.
    void Rollback() noexcept override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

    // Locked by Write or Read and unlocked by Release. A std::mutex must be unlocked by the thread
    // that locked it, so a lease has to end on the thread that took it.
    std::mutex mutex;

  private:
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<SqliteStatement>, std::less<>> cache_;
};

// One writer and, for a file, several read-only connections: in WAL mode readers see the last commit and
// never wait for the writer.
class SqliteDatabase : public Database {
  public:
    ~SqliteDatabase() override {
        if (checkpointer_.joinable()) {
            {
                // Setting the flag under the mutex keeps it from falling between the loop's test
                // and its wait, where the notification would be lost. The join must come before
                // the members go, since the thread uses them.
                std::lock_guard<std::mutex> lock(stopMutex_);
                stopping_ = true;
            }
            stop_.notify_all();
            checkpointer_.join();
        }
    }

    bool Open(const std::string& path, std::string& error) {
        // A private in-memory database exists only on its own connection.
        bool memory = path.empty() || path == ":memory:" || path.rfind("file::memory:", 0) == 0;
        if (!writer_.Open(path, false, error, memory)) return false;
        try {
            // The writer has to create the file and its tables first, because a read-only
            // connection can create neither.
            writer_.CreateSchema();
        } catch (const DatabaseError& e) {
            error = e.what();
            return false;
        }
        if (!memory) {
            auto checkpoints = std::make_unique<SqliteConnection>();
            if (!checkpoints->Open(path, false, error)) return false;
            checkpointer_ = std::thread([this, c = std::move(checkpoints)] { Checkpoints(*c); });
            // Follows the processor within limits: 4 hardware threads give 4 readers, 32 give 8,
            // and 1 or an unknown count of 0 gives 2.
            std::size_t count =
                std::min<std::size_t>(kReaders, std::max(2u, std::thread::hardware_concurrency()));
            for (std::size_t i = 0; i < count; ++i) {
                auto reader = std::make_unique<SqliteConnection>();
                if (!reader->Open(path, true, error)) return false;
                readers_.push_back(std::move(reader));
            }
        }
        return true;
    }

    Dialect dialect() const override { return Dialect::Sqlite; }

    Lease Write() override {
        // Waits until the previous write lease ends. A thread that already holds one would wait
        // for itself.
        writer_.mutex.lock();
        return Lease(*this, writer_);
    }

    Lease Read() override {
        // Without readers, reads share the writer's connection, so here even a read asked for
        // while a write lease is held would block its own thread.
        if (readers_.empty()) return Write();
        // Any free reader; else wait for the one this thread's turn points at.
        std::size_t start = next_.fetch_add(1, std::memory_order_relaxed);
        // With 4 readers and a start of 6, the tries go 2, 3, 0, 1, and the wait after them is for
        // reader 2.
        for (std::size_t i = 0; i < readers_.size(); ++i) {
            SqliteConnection& reader = *readers_[(start + i) % readers_.size()];
            if (reader.mutex.try_lock()) return Lease(*this, reader);
        }
        SqliteConnection& reader = *readers_[start % readers_.size()];
        reader.mutex.lock();
        return Lease(*this, reader);
    }

  protected:
    void Release(Connection* connection) noexcept override {
        static_cast<SqliteConnection*>(connection)->mutex.unlock();
    }

  private:
    // Copies the write-ahead log into the database file twice a second, and once more at the end.
    void Checkpoints(SqliteConnection& c) {
        std::unique_lock<std::mutex> lock(stopMutex_);
        while (!stopping_) {
            stop_.wait_for(lock, std::chrono::milliseconds(500));
            // Copied while the lock is held, because the flag is used again after the unlock. The
            // checkpoint itself runs unlocked, so that the destructor can set the flag during it.
            bool last = stopping_;
            lock.unlock();
            try {
                // PASSIVE copies what it can without waiting for readers or the writer; TRUNCATE
                // waits for them and cuts the log to zero length.
                c.Exec(last ? "PRAGMA wal_checkpoint(TRUNCATE)" : "PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const DatabaseError&) {
                // Busy or short of disk: the next round tries again, and the log keeps every commit
                // meanwhile.
            }
            lock.lock();
        }
    }

    SqliteConnection writer_;
    std::vector<std::unique_ptr<SqliteConnection>> readers_;
    std::atomic<std::size_t> next_ = 0;
    std::thread checkpointer_;
    std::mutex stopMutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
};

}  // namespace

bool Database::IsPostgresAddress(const std::string& location) {
    return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

// When opening fails halfway, destroying db also stops a checkpoint thread that has already
// started.
std::unique_ptr<Database> Database::Open(const std::string& location, std::string& error) {
    if (IsPostgresAddress(location)) return OpenPostgres(location, error);
    auto db = std::make_unique<SqliteDatabase>();
    if (!db->Open(location, error)) return nullptr;
    return db;
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string IsoTime(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    // gmtime_r gives UTC and writes into the caller's tm, so threads can call this at once. 0
    // becomes 1970-01-01T00:00:00Z.
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace pizzeria_services
