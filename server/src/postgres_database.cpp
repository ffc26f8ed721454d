/*
 * Implements the Database interface on PostgreSQL with a pool of libpq connections. Write and Read
 * both lease from the same pool, and a released connection has any open transaction rolled back
 * before the next caller can get it. Each connection caches its statements by SQL text; a
 * statement is prepared on the server at its first execution, and again after a reconnect. Values
 * are bound in order, the first Step runs the statement, and later Steps walk the rows already
 * fetched. The mutex guards only the pool's bookkeeping: a connection itself is used without a
 * lock, by one lease at a time.
 */
#include "postgres_database.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace pizzeria_services {

namespace {

// Kept in schema_version: a database with a higher number is refused, one with a lower number is
// set to this one.
constexpr int kSchemaVersion = 2;
// The limit holds for each PostgresDatabase, so several instances can each hold this many on one
// server.
constexpr std::size_t kMaxConnections = 16;
constexpr long long kSchemaLock = 0x70697a7a61;  // any constant: serializes schema set-up between instances

// The SQLite schema in PostgreSQL's types: names compare without regard to case through citext, and
// custom_ids keeps a rowid of its own so that "most recently linked" breaks ties the same way.
constexpr const char* kSchema = R"sql(
CREATE EXTENSION IF NOT EXISTS citext;
CREATE TABLE IF NOT EXISTS accounts (
    id            BIGSERIAL PRIMARY KEY,
    playfab_id    TEXT NOT NULL UNIQUE,
    username      CITEXT UNIQUE,
    email         CITEXT UNIQUE,
    password_hash TEXT,
    display_name  TEXT,
    contact_email TEXT,
    data_version  BIGINT NOT NULL DEFAULT 0,
    created_at    BIGINT NOT NULL,
    last_login_at BIGINT
);
CREATE TABLE IF NOT EXISTS custom_ids (
    rowid      BIGSERIAL,
    custom_id  TEXT PRIMARY KEY,
    account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    linked_at  BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS custom_ids_by_account ON custom_ids(account_id);
CREATE TABLE IF NOT EXISTS sessions (
    ticket_hash BYTEA PRIMARY KEY,
    account_id  BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    created_at  BIGINT NOT NULL,
    expires_at  BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS user_data (
    account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    key        TEXT NOT NULL,
    value      TEXT NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (account_id, key)
);
CREATE TABLE IF NOT EXISTS statistics (
    name       TEXT NOT NULL,
    account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    value      BIGINT NOT NULL,
    seq        BIGINT NOT NULL,
    PRIMARY KEY (name, account_id)
);
CREATE INDEX IF NOT EXISTS statistics_ranking ON statistics(name, value DESC, seq);
CREATE SEQUENCE IF NOT EXISTS statistics_seq;
CREATE TABLE IF NOT EXISTS outbox (
    id         BIGSERIAL PRIMARY KEY,
    created_at BIGINT NOT NULL,
    recipient  TEXT NOT NULL,
    subject    TEXT NOT NULL,
    body       TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS recovery_codes (
    code_hash  BYTEA PRIMARY KEY,
    account_id BIGINT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    expires_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS remote_config (
    key   TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS form_rows (
    id          BIGSERIAL PRIMARY KEY,
    form        TEXT NOT NULL,
    received_at BIGINT NOT NULL,
    fields      TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS form_rows_by_form ON form_rows(form, id);
CREATE TABLE IF NOT EXISTS login_failures (
    key          TEXT PRIMARY KEY,
    window_start BIGINT NOT NULL,
    failures     BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS login_failures_by_start ON login_failures(window_start);
CREATE TABLE IF NOT EXISTS ranking_versions (
    name    TEXT PRIMARY KEY,
    version BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);
)sql";

// `?` placeholders become $1, $2, ... outside quoted text.
std::string Numbered(const char* sql, int& count) {
    // "a = ? AND b = '?'" becomes "a = $1 AND b = '?'" with a count of 1. A doubled quote inside a
    // literal closes and reopens it, so the state stays right. Outside quotes a ? is always taken
    // as a placeholder, so PostgreSQL operators spelled with ? cannot be used.
    std::string out;
    count = 0;
    char quote = 0;
    for (const char* p = sql; *p; ++p) {
        if (quote) {
            if (*p == quote) quote = 0;
        } else if (*p == '\'' || *p == '"') {
            quote = *p;
        } else if (*p == '?') {
            out += "$" + std::to_string(++count);
            continue;
        }
        out += *p;
    }
    return out;
}

[[noreturn]] void Fail(PGconn* conn, const PGresult* result, const std::string& what) {
    // These texts belong to the result, so they are read here, before the caller clears it.
    // Without a result the message comes from the connection.
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // 23505 is PostgreSQL's unique_violation; the flag tells a duplicate from other errors.
    bool unique = state && std::strcmp(state, "23505") == 0;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw DatabaseError(what + ": " + message, unique);
}

// One cached statement with its bound values and its current result. It refers to the connection's
// own pointer, so it must not outlive the connection. Reset drops both values and rows, after
// which binding starts from the first placeholder again.
class PostgresStatement : public Statement {
  public:
    PostgresStatement(PGconn*& conn, std::string name, std::string sql, int params)
        : conn_(conn), name_(std::move(name)), sql_(std::move(sql)), params_(params) {}
    ~PostgresStatement() override { Reset(); }

    // The server forgets prepared statements when a session ends; the next Execute then prepares
    // this one anew under the same name.
    void Unprepare() { prepared_ = false; }

    void BindText(std::string_view text) override { Add(std::string(text), false, false); }
    void BindInt(std::int64_t value) override { Add(std::to_string(value), false, false); }
    void BindNull() override { Add({}, true, false); }
    void BindBlob(const void* data, std::size_t size) override {
        Add(std::string(static_cast<const char*>(data), size), false, true);
    }

    bool Step() override {
        if (!result_) Execute();
        // row_ starts at -1, so two rows give true, true, false. A statement that returns no rows
        // still runs, and gives false at once.
        return ++row_ < PQntuples(result_);
    }
    std::int64_t Int(int column) const override {
        // Results arrive as text. A NULL arrives as an empty string and reads as 0 here, so only
        // IsNull tells the two apart.
        return std::strtoll(PQgetvalue(result_, row_, column), nullptr, 10);
    }
    std::string Text(int column) const override {
        return std::string(PQgetvalue(result_, row_, column),
                           static_cast<std::size_t>(PQgetlength(result_, row_, column)));
    }
    bool IsNull(int column) const override { return PQgetisnull(result_, row_, column) != 0; }
    void Reset() override {
        if (result_) PQclear(result_);
        result_ = nullptr;
        row_ = -1;
        values_.clear();
        nulls_.clear();
        binary_.clear();
    }

  private:
    // The three lists grow together, one entry for each placeholder. NULL has a flag of its own
    // because an empty string is a value.
    void Add(std::string value, bool null, bool binary) {
        values_.push_back(std::move(value));
        nulls_.push_back(null);
        binary_.push_back(binary ? 1 : 0);
    }

    void Execute() {
        // libpq reads params_ entries from each array, so with too few values it would read past
        // the end.
        if (static_cast<int>(values_.size()) != params_)
            throw DatabaseError("statement takes " + std::to_string(params_) + " values: " + sql_);
        if (!prepared_) {
            PGresult* made = PQprepare(conn_, name_.c_str(), sql_.c_str(), params_, nullptr);
            bool ok = made && PQresultStatus(made) == PGRES_COMMAND_OK;
            if (!ok) {
                std::string what = "prepare";
                try {
                    // Fail always throws, so the catch is what frees the result; prepared_ stays
                    // false and the next run prepares again.
                    Fail(conn_, made, what);
                } catch (...) {
                    PQclear(made);
                    throw;
                }
            }
            PQclear(made);
            prepared_ = true;
        }
        // The pointers lead into values_, which must not change until the call returns. libpq
        // ignores the lengths of text values but needs those of binary ones, which may hold zero
        // bytes.
        std::vector<const char*> values(values_.size());
        std::vector<int> lengths(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) {
            values[i] = nulls_[i] ? nullptr : values_[i].c_str();
            lengths[i] = static_cast<int>(values_[i].size());
        }
        result_ =
            PQexecPrepared(conn_, name_.c_str(), params_, values.data(), lengths.data(), binary_.data(), 0);
        ExecStatusType status = result_ ? PQresultStatus(result_) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            PGresult* failed = result_;
            // Cleared first, so that a later Reset does not free the failed result a second time.
            result_ = nullptr;
            try {
                Fail(conn_, failed, "statement");
            } catch (...) {
                PQclear(failed);
                throw;
            }
        }
    }

    PGconn*& conn_;
    std::string name_;
    std::string sql_;
    int params_;
    bool prepared_ = false;
    PGresult* result_ = nullptr;
    int row_ = -1;
    std::vector<std::string> values_;
    std::vector<bool> nulls_;
    std::vector<int> binary_;
};

class PostgresConnection : public Connection {
  public:
    ~PostgresConnection() override {
        cache_.clear();
        if (conn_) PQfinish(conn_);
    }

    bool Open(const std::string& url, std::string& error) {
        // libpq returns an object even when connecting fails; it stays in conn_ and the destructor
        // frees it.
        conn_ = PQconnectdb(url.c_str());
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            error = "cannot connect to PostgreSQL: " +
                    std::string(conn_ ? PQerrorMessage(conn_) : "out of memory");
            while (!error.empty() && error.back() == '\n') error.pop_back();
            return false;
        }
        // Stops notices, such as those CREATE ... IF NOT EXISTS gives for existing tables, which
        // libpq would print to stderr.
        PQclear(PQexec(conn_, "SET client_min_messages = warning"));
        return true;
    }

    // After a lost connection: reconnect, and prepare every statement again on first use.
    void Repair() {
        // PQstatus does not ask the server. A connection that dropped while idle is noticed when a
        // statement fails on it, and is reconnected at its next lease.
        if (PQstatus(conn_) == CONNECTION_OK) return;
        PQreset(conn_);
        for (auto& [sql, statement] : cache_) statement->Unprepare();
    }

    void EndOpenTransaction() noexcept {
        // Failed transactions and lost connections count as not idle too; on a lost one the
        // ROLLBACK fails and its result is ignored.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) Rollback();
    }

    Query Prepare(const char* sql) override {
        // Two live queries with the same text on one connection share one statement, and so its
        // values and rows: finish the first before preparing the second.
        auto found = cache_.find(std::string_view(sql));
        if (found == cache_.end()) {
            int params = 0;
            std::string numbered = Numbered(sql, params);
            auto statement = std::make_unique<PostgresStatement>(conn_, "s" + std::to_string(cache_.size()),
                                                                 std::move(numbered), params);
            found = cache_.emplace(sql, std::move(statement)).first;
        }
        return Query(*found->second);
    }
    void Exec(const char* sql) override {
        // PQexec takes several statements in one string, as kSchema needs; a prepared statement
        // holds only one.
        PGresult* result = PQexec(conn_, sql);
        ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            try {
                Fail(conn_, result, "exec");
            } catch (...) {
                PQclear(result);
                throw;
            }
        }
        PQclear(result);
    }
    void Begin() override { Exec("BEGIN"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() noexcept override { PQclear(PQexec(conn_, "ROLLBACK")); }

  private:
    PGconn* conn_ = nullptr;
    std::map<std::string, std::unique_ptr<PostgresStatement>, std::less<>> cache_;
};

// Connections are opened as requests need them, up to a limit, and kept; every instance on the database
// keeps its own pool.
class PostgresDatabase : public Database {
  public:
    explicit PostgresDatabase(std::string url) : url_(std::move(url)) {}

    bool Open(std::string& error) {
        auto first = std::make_unique<PostgresConnection>();
        if (!first->Open(url_, error)) return false;
        try {
            CreateSchema(*first);
        } catch (const DatabaseError& e) {
            error = e.what();
            return false;
        }
        // all_ owns the connection and idle_ only points to it; the pointer is taken before the
        // move empties `first`.
        idle_.push_back(first.get());
        all_.push_back(std::move(first));
        opened_ = 1;
        return true;
    }

    Dialect dialect() const override { return Dialect::Postgres; }
    Lease Write() override { return Acquire(); }
    Lease Read() override { return Acquire(); }

  protected:
    void Release(Connection* connection) noexcept override {
        auto* pg = static_cast<PostgresConnection*>(connection);
        // This may wait for the server, so it runs outside the lock. It must come before the push,
        // since a listed connection can be taken by another thread at once.
        pg->EndOpenTransaction();  // nothing stays open on a pooled connection
        {
            std::lock_guard<std::mutex> lock(mutex_);
            idle_.push_back(pg);
        }
        available_.notify_one();
    }

  private:
    static void CreateSchema(PostgresConnection& c) {
        c.Begin();
        try {
            // The lock ends with the transaction, on commit and on rollback alike. A second
            // instance waits here and then finds the tables in place.
            c.Exec(("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")").c_str());
            // IF NOT EXISTS leaves an existing table as it is, so a changed column in kSchema
            // needs a step of its own for databases already set up.
            c.Exec(kSchema);
            Query version = c.Prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
            // An empty table gives 0, which is below kSchemaVersion, so a new database gets its
            // version row further down.
            std::int64_t current = version.Step() ? version.Int(0) : 0;
            if (current > kSchemaVersion)
                throw DatabaseError("database was written by a newer pizzeria-services");
            if (current < kSchemaVersion) {
                c.Exec("DELETE FROM schema_version");
                c.Exec(
                    ("INSERT INTO schema_version VALUES (" + std::to_string(kSchemaVersion) + ")").c_str());
            }
            c.Commit();
        } catch (...) {
            c.Rollback();
            throw;
        }
    }

    Lease Acquire() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (!idle_.empty()) {
                PostgresConnection* c = idle_.back();
                idle_.pop_back();
                lock.unlock();
                // A reconnect can take long, so this runs after unlocking; once off idle_, the
                // connection is this thread's alone.
                c->Repair();
                return Lease(*this, *c);
            }
            if (opened_ < kMaxConnections) {
                ++opened_;  // the place is taken while the connection opens
                lock.unlock();
                auto made = std::make_unique<PostgresConnection>();
                std::string error;
                bool ok = made->Open(url_, error);
                lock.lock();
                if (!ok) {
                    --opened_;
                    // The place given back may let a waiting caller open a connection, so one is
                    // woken before the error goes out.
                    available_.notify_one();
                    throw DatabaseError(error);
                }
                PostgresConnection* c = made.get();
                all_.push_back(std::move(made));
                return Lease(*this, *c);
            }
            // The wait has no time limit. After waking, the loop looks again, since another caller
            // may have taken the connection first.
            available_.wait(lock);
        }
    }

    std::string url_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<PostgresConnection>> all_;
    std::vector<PostgresConnection*> idle_;
    // Includes connections still being opened, so it can be ahead of all_.size().
    std::size_t opened_ = 0;
};

}  // namespace

std::unique_ptr<Database> OpenPostgres(const std::string& url, std::string& error) {
    auto db = std::make_unique<PostgresDatabase>(url);
    if (!db->Open(error)) return nullptr;
    return db;
}

}  // namespace pizzeria_services
