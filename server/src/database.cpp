#include "database.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

namespace pizzeria_services {

namespace {

[[noreturn]] void Fail(sqlite3* db, const char* what) {
    throw DatabaseError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

constexpr int kSchemaVersion = 2;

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

}  // namespace

Query::~Query() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Query& Query::Bind(std::string_view text) {
    if (sqlite3_bind_text(stmt_, nextIndex_++, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

Query& Query::Bind(std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, nextIndex_++, value) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

Query& Query::Bind(const std::optional<std::string>& text) {
    if (text) return Bind(std::string_view(*text));
    if (sqlite3_bind_null(stmt_, nextIndex_++) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

Query& Query::BindBlob(const void* data, std::size_t size) {
    if (sqlite3_bind_blob(stmt_, nextIndex_++, data, static_cast<int>(size), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

bool Query::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(db_, "step");
}

void Query::Run() {
    while (Step()) {
    }
}

std::int64_t Query::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Query::Text(int column) const {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                : std::string();
}

std::optional<std::string> Query::OptionalText(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Text(column);
}

bool Query::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::~Database() {
    Close();
}

bool Database::Open(const std::string& path, std::string& error) {
    Close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open database " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        Close();
        return false;
    }
    try {
        sqlite3_busy_timeout(db_, 5000);  // the admin command may write while the server runs
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        CreateSchema();
    } catch (const DatabaseError& e) {
        error = e.what();
        Close();
        return false;
    }
    return true;
}

void Database::Close() {
    for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
    cache_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

void Database::CreateSchema() {
    Query version = Prepare("PRAGMA user_version");
    std::int64_t current = version.Step() ? version.Int(0) : 0;
    if (current > kSchemaVersion) throw DatabaseError("database was written by a newer pizzeria-services");
    Transaction tx(*this);
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, "schema");
    Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    tx.Commit();
}

Query Database::Prepare(const char* sql) {
    if (!db_) throw DatabaseError("database is not open");
    auto found = cache_.find(std::string_view(sql));
    if (found == cache_.end()) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(db_, "prepare");
        found = cache_.emplace(sql, stmt).first;
    }
    return Query(db_, found->second);
}

void Database::Exec(const char* sql) {
    if (!db_) throw DatabaseError("database is not open");
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, sql);
}

std::int64_t Database::LastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    db_.Exec("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (!done_) sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::Transaction::Commit() {
    db_.Exec("COMMIT");
    done_ = true;
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string IsoTime(std::int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace pizzeria_services
