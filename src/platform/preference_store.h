#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

struct sqlite3;

namespace platform {

// Persistent map of strings, 32-bit ints and 32-bit floats by key. Writes live in memory until Flush, which
// commits every change since the last flush to SQLite in one transaction: a crash or a kill never leaves
// half a save behind.
class PreferenceStore {
public:
    using Value = std::variant<std::string, int, float>;

    // In memory only (tests, benchmarks).
    PreferenceStore();
    // Backed by an SQLite file. A file SQLite cannot read is moved aside (never overwritten) and a fresh
    // store is started; the move is logged.
    explicit PreferenceStore(const std::filesystem::path& file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::string GetString(const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0) const;
    void SetString(const std::string& key, std::string value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Returns false (and logs) when the commit failed; the changes then stay pending for the next flush.
    bool Flush();

    const std::filesystem::path& file() const { return file_; }
    // Where an unreadable file was moved, if that happened when opening.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    const std::map<std::string, Value>& values() const { return values_; }

private:
    bool Open();
    void Close();
    bool Load();

    std::filesystem::path file_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::set<std::string> dirty_;
    bool clearAll_ = false;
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

// The user's data directory: --data-dir, else PIZZERIA_DATA_DIR, else $XDG_DATA_HOME/pizzeria, else
// ~/.local/share/pizzeria.
std::filesystem::path DataDirectory(const std::string& flagValue = "");

}  // namespace platform
