#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pizzeria_services {

class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A prepared statement borrowed from the connection's cache. Values are bound in order with Bind; the
// statement is reset when the query goes out of scope, so no read stays open between calls.
class Query {
  public:
    Query(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(std::string_view text);
    Query& Bind(const char* text) { return Bind(std::string_view(text)); }
    Query& Bind(const std::string& text) { return Bind(std::string_view(text)); }
    Query& Bind(std::int64_t value);
    Query& Bind(int value) { return Bind(static_cast<std::int64_t>(value)); }
    Query& Bind(const std::optional<std::string>& text);  // nullopt binds NULL
    Query& BindBlob(const void* data, std::size_t size);
    template <class... T>
    Query& BindAll(const T&... values) {
        (Bind(values), ...);
        return *this;
    }

    bool Step();  // true while a row is available
    void Run();   // steps to the end, for statements that return no rows

    std::int64_t Int(int column) const;
    std::string Text(int column) const;
    std::optional<std::string> OptionalText(int column) const;
    bool IsNull(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    int nextIndex_ = 1;
};

// One SQLite connection in WAL mode, shared by every request thread: hold Lock() while using it.
class Database {
  public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens or creates the file and brings the schema up to date; false with `error` filled on failure.
    bool Open(const std::string& path, std::string& error);
    void Close();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }
    Query Prepare(const char* sql);  // caller holds Lock()
    void Exec(const char* sql);      // caller holds Lock(); for statements without parameters
    std::int64_t LastInsertId() const;

    // BEGIN IMMEDIATE on construction, ROLLBACK unless Commit() was called. Caller holds Lock().
    class Transaction {
      public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

      private:
        Database& db_;
        bool done_ = false;
    };

  private:
    void CreateSchema();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::map<std::string, sqlite3_stmt*, std::less<>> cache_;
};

std::int64_t UnixNow();
std::string IsoTime(std::int64_t unixSeconds);  // "2024-05-01T12:00:00Z"

}  // namespace pizzeria_services
