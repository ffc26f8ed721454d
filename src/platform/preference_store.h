#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace platform {

// Persistent map of strings, 32-bit ints and 32-bit floats by key. Writes live in memory until Flush, which
// commits every change since the last flush to SQLite in one transaction: a crash or a kill never leaves
// half a save behind. Inside a Transaction every Flush is held back until the outermost scope ends, so one
// player action that writes several keys is one commit.
class PreferenceStore {
public:
    using Value = std::variant<std::string, int, float>;
    using Values = std::map<std::string, Value>;

    // How opening the file went.
    enum class OpenStatus {
        InMemory,    // no file (tests, benchmarks)
        Opened,      // the file was read (or created) and every flush goes to it
        MovedAside,  // the file was not a readable save: kept beside it (movedAside()) and a new save started
        Busy,        // another program holds the file; it was left untouched and nothing is written to it
        ReadOnly,    // the file was read but cannot be written: this run's progress is not kept
        Failed,      // no save could be opened or created: this run's progress is not kept
    };

    // In memory only (tests, benchmarks).
    PreferenceStore();
    // Backed by an SQLite file. A file that is not a readable save is moved aside (never overwritten) and a
    // fresh store is started; a busy, locked or read-only file is never moved. What happened is logged.
    explicit PreferenceStore(const std::filesystem::path& file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::string GetString(const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    const Value* Find(const std::string& key) const;  // the stored value whatever its type, or null
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void Set(const std::string& key, Value value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Every key replaced by the given ones (an import, a restored backup); committed by the next flush.
    void ReplaceAll(Values values);

    // A second table of the same file for what outlives a reset (DeleteAll leaves it alone): committed by
    // the same flushes as the keys above, so one transaction covers both.
    const Value* FindLasting(const std::string& key) const;
    void SetLasting(const std::string& key, Value value);
    void DeleteLasting(const std::string& key);
    // Every lasting key replaced by the given ones (an import, a restored backup that carries them).
    void ReplaceLasting(Values values);
    const Values& lastingValues() const { return lasting_; }
    // Returns false (and logs) when the commit failed; the changes then stay pending for the next flush.
    bool Flush();

    // Groups flushes: nested scopes commit once, when the outermost one ends.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        PreferenceStore& store_;
    };
    bool inTransaction() const { return depth_ > 0; }

    // Changes with every write and differs between stores: a value read at one revision is still the
    // stored one while the revision stays the same.
    uint64_t revision() const { return revision_; }
    // Flushes that committed changes (in memory too).
    uint64_t commits() const { return commits_; }
    // Differs between stores, also between one store and a later one made where it was.
    uint64_t id() const { return id_; }
    // Called after every commit with the store; the kill tests stop the process there.
    static void SetCommitHookForTesting(std::function<void(const PreferenceStore&)> hook);

    OpenStatus status() const { return status_; }
    // False when what is written will not reach the file (read-only, busy or failed), and while the last
    // commit failed (the changes wait for the next one).
    bool keepsProgress() const {
        return !commitFailed_ &&
               (status_ == OpenStatus::Opened || status_ == OpenStatus::MovedAside || status_ == OpenStatus::InMemory);
    }
    const std::filesystem::path& file() const { return file_; }
    // Where an unreadable file was moved, if that happened when opening.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    const Values& values() const { return values_; }

    // Flushes, then copies the committed save to `to` with SQLite's online backup (through a temporary
    // file, so `to` is whole or absent). In memory the values are written to a new save file. A `takenAt`
    // other than 0 is recorded inside the copy (see TakenAt).
    bool BackupTo(const std::filesystem::path& to, std::string& error, int64_t takenAt = 0);
    // The time BackupTo recorded in a copy, read without changing or adding anything; nothing when it has none.
    static std::optional<int64_t> TakenAt(const std::filesystem::path& copy);
    // Reads a save file without changing it (a backup, another profile). `immutable` reads the file alone,
    // leaving nothing beside it (no journal or shared-memory file): for a copy no program writes to.
    // `lasting` gets the second table's keys (none for a file from before it).
    static std::optional<Values> ReadFile(const std::filesystem::path& file, std::string& error,
                                          bool immutable = false, Values* lasting = nullptr);

private:
    int Open(bool readOnly);
    int OpenImmutable();  // read-only, without locks or a shared-memory file
    void Close();
    int Load();
    void Touch();

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    Values values_;
    std::set<std::string> dirty_;
    Values lasting_;
    std::set<std::string> lastingDirty_;
    bool clearAll_ = false;
    OpenStatus status_ = OpenStatus::InMemory;
    int depth_ = 0;
    bool flushHeld_ = false;
    bool commitFailed_ = false;
    uint64_t revision_ = 0;
    uint64_t commits_ = 0;
    const uint64_t id_;
};

// The game's view of the world's preference store, the way the game's classes call it.
class PlayerPrefs {
public:
    static std::string GetString(const std::string& key, const std::string& def = "");
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();  // flush
};

// One player action on the world's store: every save made inside the scope is committed once, at its end.
class SaveTransaction {
public:
    SaveTransaction();
    SaveTransaction(const SaveTransaction&) = delete;
    SaveTransaction& operator=(const SaveTransaction&) = delete;

private:
    std::optional<PreferenceStore::Transaction> t_;
};

// The user's data directory: --data-dir, else PIZZERIA_DATA_DIR, else $XDG_DATA_HOME/pizzeria, else
// ~/.local/share/pizzeria.
std::filesystem::path DataDirectory(const std::string& flagValue = "");

}  // namespace platform
