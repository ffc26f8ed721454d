#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pizzeria_services {

class DatabaseError : public std::runtime_error {
  public:
    explicit DatabaseError(const std::string& what, bool uniqueViolation = false)
        : std::runtime_error(what), uniqueViolation_(uniqueViolation) {}
    // A write broke a UNIQUE constraint: another request (or instance) took the same key first.
    bool uniqueViolation() const { return uniqueViolation_; }

  private:
    bool uniqueViolation_;
};

// The SQL that the two stores write differently.
enum class Dialect { Sqlite, Postgres };

// A prepared statement of one connection, cached there by its SQL text. Parameters are written `?` in the SQL
// of both stores.
class Statement {
  public:
    virtual ~Statement() = default;
    virtual void BindText(std::string_view text) = 0;
    virtual void BindInt(std::int64_t value) = 0;
    virtual void BindNull() = 0;
    virtual void BindBlob(const void* data, std::size_t size) = 0;
    virtual bool Step() = 0;  // runs the statement on the first call; true while a row is available
    virtual std::int64_t Int(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    virtual void Reset() = 0;  // drops the bindings and any result
};

// One use of a cached statement: values are bound in order; it is reset when the query goes out of scope, so
// no read stays open between calls.
class Query {
  public:
    explicit Query(Statement& statement) : s_(&statement) {}
    ~Query() { s_->Reset(); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& Bind(std::string_view text) {
        s_->BindText(text);
        return *this;
    }
    Query& Bind(const char* text) { return Bind(std::string_view(text)); }
    Query& Bind(const std::string& text) { return Bind(std::string_view(text)); }
    Query& Bind(std::int64_t value) {
        s_->BindInt(value);
        return *this;
    }
    Query& Bind(int value) { return Bind(static_cast<std::int64_t>(value)); }
    Query& Bind(const std::optional<std::string>& text) {  // nullopt binds NULL
        if (text) return Bind(std::string_view(*text));
        s_->BindNull();
        return *this;
    }
    Query& BindBlob(const void* data, std::size_t size) {
        s_->BindBlob(data, size);
        return *this;
    }
    template <class... T>
    Query& BindAll(const T&... values) {
        (Bind(values), ...);
        return *this;
    }

    bool Step() { return s_->Step(); }
    void Run() {  // steps to the end, for statements that return no rows
        while (Step()) {
        }
    }
    std::int64_t Int(int column) const { return s_->Int(column); }
    std::string Text(int column) const { return s_->Text(column); }
    std::optional<std::string> OptionalText(int column) const {
        if (IsNull(column)) return std::nullopt;
        return Text(column);
    }
    bool IsNull(int column) const { return s_->IsNull(column); }

  private:
    Statement* s_;
};

// One connection to the store, used by one thread at a time through a Lease.
class Connection {
  public:
    virtual ~Connection() = default;
    virtual Query Prepare(const char* sql) = 0;
    virtual void Exec(const char* sql) = 0;  // for statements without parameters
    virtual void Begin() = 0;                // a write transaction
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
};

class Lease;

// The store: SQLite (one file, one writer and several readers in WAL mode) or PostgreSQL (a pool of
// connections). Every statement is prepared with bound parameters.
class Database {
  public:
    virtual ~Database() = default;

    // `location` is a SQLite file path (":memory:" for a throwaway store) or a postgresql:// address. Creates
    // the schema or brings it up to date; nullptr with `error` filled when the store cannot be used.
    static std::unique_ptr<Database> Open(const std::string& location, std::string& error);
    static bool IsPostgresAddress(const std::string& location);

    virtual Dialect dialect() const = 0;
    virtual Lease Write() = 0;  // a connection for writes (with SQLite the only writer, held exclusively)
    virtual Lease Read() = 0;   // a connection for reads, which never wait for the writer

    // Counts the writes that change what a ranking shows (values, display names), so that cached rankings
    // know when they are out of date.
    std::uint64_t RankingGeneration() const { return rankingGeneration_.load(std::memory_order_acquire); }
    void RankingChanged() { rankingGeneration_.fetch_add(1, std::memory_order_acq_rel); }

  protected:
    friend class Lease;
    virtual void Release(Connection* connection) noexcept = 0;

  private:
    std::atomic<std::uint64_t> rankingGeneration_ = 0;
};

// A connection borrowed from the store; given back when the lease goes out of scope.
class Lease {
  public:
    Lease(Database& owner, Connection& connection) : owner_(&owner), connection_(&connection) {}
    ~Lease() {
        if (connection_) owner_->Release(connection_);
    }
    Lease(Lease&& other) noexcept : owner_(other.owner_), connection_(other.connection_) {
        other.connection_ = nullptr;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;

    Query Prepare(const char* sql) { return connection_->Prepare(sql); }
    void Exec(const char* sql) { connection_->Exec(sql); }
    Connection& connection() { return *connection_; }
    Dialect dialect() const { return owner_->dialect(); }

  private:
    Database* owner_;
    Connection* connection_;
};

// A write transaction on a leased connection: rolled back unless Commit() was called.
class Transaction {
  public:
    explicit Transaction(Lease& lease) : connection_(lease.connection()) { connection_.Begin(); }
    ~Transaction() {
        if (!done_) connection_.Rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit() {
        connection_.Commit();
        done_ = true;
    }

  private:
    Connection& connection_;
    bool done_ = false;
};

std::int64_t UnixNow();
std::string IsoTime(std::int64_t unixSeconds);  // "2024-05-01T12:00:00Z"

}  // namespace pizzeria_services
