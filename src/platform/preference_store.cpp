#include "platform/preference_store.h"

#include <sqlite3.h>

#include <cstdlib>

#include "platform/date_time.h"
#include "platform/log.h"
#include "platform/world.h"

namespace platform {
namespace {
enum Type { kString = 0, kInt = 1, kFloat = 2 };

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string Stamp() {
    std::string s = DateTime::Now().ToIso().substr(0, 19);
    for (char& c : s)
        if (c == ':') c = '-';
    return s;
}
}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::filesystem::path& file) : file_(file) {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (Open() && Load()) return;
    Close();
    if (std::filesystem::exists(file_, ec)) {
        movedAside_ = file_;
        movedAside_ += ".unreadable-" + Stamp();
        std::filesystem::rename(file_, movedAside_, ec);
        for (const char* extra : {"-wal", "-shm"}) {
            auto side = file_;
            side += extra;
            auto sideTo = movedAside_;
            sideTo += extra;
            if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideTo, ec);
        }
        Log::Error("the saved game at " + file_.string() + " could not be read; it was kept as " + movedAside_.string() +
                   " and a new save was started");
    }
    values_.clear();
    if (!Open() || !Load()) {
        Log::Error("the save file " + file_.string() + " cannot be opened; progress of this run will not be kept");
        Close();
    }
}

PreferenceStore::~PreferenceStore() {
    if (!dirty_.empty() || clearAll_) Flush();
    Close();
}

bool PreferenceStore::Open() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, 2000);
    return Exec(db_, "PRAGMA journal_mode=WAL") && Exec(db_, "PRAGMA synchronous=NORMAL") &&
           Exec(db_,
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                "text_value TEXT, int_value INTEGER, float_value REAL)");
}

void PreferenceStore::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool PreferenceStore::Load() {
    Statement st(db_, "SELECT key, type, text_value, int_value, float_value FROM prefs");
    if (!st) return false;
    int rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        if (!k) continue;
        switch (sqlite3_column_int(st.s, 1)) {
            case kString: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
                values_[k] = std::string(t ? t : "");
                break;
            }
            case kInt: values_[k] = int(sqlite3_column_int64(st.s, 3)); break;
            case kFloat: values_[k] = float(sqlite3_column_double(st.s, 4)); break;
            default: break;
        }
    }
    return rc == SQLITE_DONE;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : def;
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

void PreferenceStore::SetString(const std::string& key, std::string value) {
    values_[key] = std::move(value);
    dirty_.insert(key);
}
void PreferenceStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_.insert(key);
}
void PreferenceStore::SetFloat(const std::string& key, float value) {
    values_[key] = value;
    dirty_.insert(key);
}
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }
void PreferenceStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    dirty_.insert(key);
}
void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
}

bool PreferenceStore::Flush() {
    if (!db_) {
        dirty_.clear();
        clearAll_ = false;
        return file_.empty();
    }
    if (dirty_.empty() && !clearAll_) return true;
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    if (ok && clearAll_) ok = Exec(db_, "DELETE FROM prefs");
    if (ok) {
        Statement put(db_, "INSERT OR REPLACE INTO prefs (key, type, text_value, int_value, float_value) VALUES (?,?,?,?,?)");
        Statement del(db_, "DELETE FROM prefs WHERE key = ?");
        ok = put && del;
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            auto v = values_.find(*it);
            if (v == values_.end()) {
                sqlite3_reset(del.s);
                sqlite3_bind_text(del.s, 1, it->c_str(), -1, SQLITE_TRANSIENT);
                ok = sqlite3_step(del.s) == SQLITE_DONE;
                continue;
            }
            sqlite3_reset(put.s);
            sqlite3_clear_bindings(put.s);
            sqlite3_bind_text(put.s, 1, it->c_str(), -1, SQLITE_TRANSIENT);
            if (const auto* s = std::get_if<std::string>(&v->second)) {
                sqlite3_bind_int(put.s, 2, kString);
                sqlite3_bind_text(put.s, 3, s->c_str(), int(s->size()), SQLITE_TRANSIENT);
            } else if (const auto* i = std::get_if<int>(&v->second)) {
                sqlite3_bind_int(put.s, 2, kInt);
                sqlite3_bind_int64(put.s, 4, *i);
            } else {
                sqlite3_bind_int(put.s, 2, kFloat);
                sqlite3_bind_double(put.s, 5, double(std::get<float>(v->second)));
            }
            ok = sqlite3_step(put.s) == SQLITE_DONE;
        }
    }
    if (ok) ok = Exec(db_, "COMMIT");
    if (!ok) {
        Log::Error(std::string("saving the game failed: ") + sqlite3_errmsg(db_));
        Exec(db_, "ROLLBACK");
        return false;
    }
    dirty_.clear();
    clearAll_ = false;
    return true;
}

namespace {
PreferenceStore& Store() { return World::Current()->preferences(); }
}  // namespace

std::string PlayerPrefs::GetString(const std::string& k, const std::string& d) { return Store().GetString(k, d); }
int PlayerPrefs::GetInt(const std::string& k, int d) { return Store().GetInt(k, d); }
float PlayerPrefs::GetFloat(const std::string& k, float d) { return Store().GetFloat(k, d); }
void PlayerPrefs::SetString(const std::string& k, const std::string& v) { Store().SetString(k, v); }
void PlayerPrefs::SetInt(const std::string& k, int v) { Store().SetInt(k, v); }
void PlayerPrefs::SetFloat(const std::string& k, float v) { Store().SetFloat(k, v); }
bool PlayerPrefs::HasKey(const std::string& k) { return Store().HasKey(k); }
void PlayerPrefs::DeleteKey(const std::string& k) { Store().DeleteKey(k); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Flush(); }

std::filesystem::path DataDirectory(const std::string& flagValue) {
    if (!flagValue.empty()) return flagValue;
    if (const char* env = std::getenv("PIZZERIA_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pizzeria";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pizzeria";
    return std::filesystem::current_path() / "pizzeria-data";
}

}  // namespace platform
