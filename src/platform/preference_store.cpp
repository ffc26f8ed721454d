/*
 * Keeps a save in memory as two maps, values_ for the game's keys and lasting_ for what outlives a
 * reset, backed by an SQLite file. Opening loads both tables, falling back to a read-only load or
 * to moving an unreadable file aside. Setters change the maps and mark keys dirty; Flush writes
 * the dirty keys in one SQL transaction, or is held back while a Transaction is open. Without a
 * database the maps still work, but Flush writes nothing. BackupTo writes a copy of the save,
 * ReadFile reads one, and PlayerPrefs forwards to the current world's store.
 */
#include "platform/preference_store.h"

#include <sqlite3.h>

#include <chrono>
#include <cctype>
#include <vector>
#include <cstdlib>

#include "platform/date_time.h"
#include "platform/log.h"
#include "platform/world.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
// These codes are stored in the type column of each row, so renumbering them would make existing
// saves read wrongly.
enum Type { kString = 0, kInt = 1, kFloat = 2 };

// Prepares on construction and finalizes on leaving scope, so an early return does not leak the
// statement. A failed prepare leaves s null, which operator bool reports and sqlite3_finalize
// accepts. It must go out of scope before its connection is closed, because sqlite3_close refuses
// while statements remain.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Two statements in one string, both run by a single Exec. IF NOT EXISTS leaves existing tables
// alone and adds lasting to a save that holds only prefs.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "text_value TEXT, int_value INTEGER, float_value REAL);"
    "CREATE TABLE IF NOT EXISTS lasting (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "text_value TEXT, int_value INTEGER, float_value REAL)";

// The two tables of a save: the game's keys, and what outlives a reset. Only these names are ever put into
// a statement's text.
constexpr const char* kPrefsTable = "prefs";
constexpr const char* kLastingTable = "lasting";

// Cuts the ISO text to 19 characters, which ends it at the seconds, and turns colons into dashes
// for use in a file name: 12:30:05 becomes 12-30-05.
std::string Stamp() {
    std::string s = DateTime::Now().ToIso().substr(0, 19);
    for (char& c : s)
        if (c == ':') c = '-';
    return s;
}

// The low byte of an extended SQLite code is its primary code. SQLITE_BUSY_SNAPSHOT is 517, or
// 0x205, and masks to 5, which is SQLITE_BUSY.
bool IsBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
// SQLITE_CANTOPEN belongs here because a WAL save in a folder that cannot be written may fail that
// way when its side files cannot be made.
bool IsReadOnly(int rc) {
    const int p = rc & 0xff;
    return p == SQLITE_READONLY || p == SQLITE_PERM || p == SQLITE_AUTH || p == SQLITE_CANTOPEN;
}
// Codes that say the file holds something other than a save of ours.
bool IsUnreadable(int rc) {
    // Some of these codes come from the read itself: SQLITE_ERROR for a missing table,
    // SQLITE_MISMATCH for a wrong shape, SQLITE_TOOBIG past kMaxKeys, and SQLITE_INTERRUPT when
    // the deadline has passed.
    const int p = rc & 0xff;
    return p == SQLITE_NOTADB || p == SQLITE_CORRUPT || p == SQLITE_ERROR || p == SQLITE_FORMAT ||
           p == SQLITE_MISMATCH || p == SQLITE_TOOBIG || p == SQLITE_INTERRUPT;
}

// A file from outside is data, never code: no views (an endless recursive one would hang the read), no
// triggers, no functions with side effects in its schema, and no writes to the schema itself.
void Distrust(sqlite3* db) {
#ifdef SQLITE_DBCONFIG_ENABLE_VIEW
    // Older SQLite headers lack the guarded switches, so each of those is set only where its macro
    // exists.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
#endif
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
#endif
#ifdef SQLITE_DBCONFIG_DEFENSIVE
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
#endif
}

// `table` (prefs or lasting) is a plain table with exactly the columns the game makes; SQLITE_MISMATCH when
// it is anything else.
int CheckShape(sqlite3* db, const char* table = kPrefsTable) {
    Statement kind(db, "SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE");
    if (!kind) return sqlite3_extended_errcode(db);
    sqlite3_bind_text(kind.s, 1, table, -1, SQLITE_STATIC);
    int rc = sqlite3_step(kind.s);
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;  // no prefs: not a save
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(kind.s, 0));
    // The type text is compared before the second step, which would invalidate it. That step must
    // find nothing more: a second entry of the same name is refused too.
    if (!type || std::string(type) != "table" || sqlite3_step(kind.s) != SQLITE_DONE) return SQLITE_MISMATCH;
    static const char* const kColumns[] = {"key", "type", "text_value", "int_value", "float_value"};
    // Unlike table_info, table_xinfo also lists hidden and generated columns, so a computed column
    // cannot pass as a plain one. For an ordinary column hidden is 0.
    Statement columns(db, "SELECT name, hidden FROM pragma_table_xinfo(?)");
    if (!columns) return sqlite3_extended_errcode(db);
    sqlite3_bind_text(columns.s, 1, table, -1, SQLITE_STATIC);
    size_t n = 0;
    while ((rc = sqlite3_step(columns.s)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.s, 0));
        // Names must match in this order. The count is tested first, so a sixth column is refused
        // before it could index past the end of kColumns.
        if (n >= 5 || !name || std::string(name) != kColumns[n] || sqlite3_column_int(columns.s, 1) != 0)
            return SQLITE_MISMATCH;
        ++n;
    }
    return rc == SQLITE_DONE && n == 5 ? SQLITE_OK : SQLITE_MISMATCH;
}

// A read of a save stops after this long, or this many keys: more than any tower the game makes.
constexpr auto kReadTime = std::chrono::seconds(10);
constexpr size_t kMaxKeys = 1'000'000;

// SQLite calls this while a statement runs; a non-zero return stops the statement with
// SQLITE_INTERRUPT. The steady clock keeps a changed system time from mattering.
int PastDeadline(void* deadline) {
    return std::chrono::steady_clock::now() > *static_cast<std::chrono::steady_clock::time_point*>(deadline);
}

// A row whose type code the game does not know is kept, as a text of what it holds, under an aside key.
void KeepUnknownRow(sqlite3_stmt* st, const std::string& key, PreferenceStore::Values& out,
                    std::vector<std::string>* moved) {
    // Column numbers follow the SELECT in ReadRows: 1 type, 2 text, 3 integer, 4 real. The first
    // that is not NULL is taken, so a row of type 9 with only int_value 42 is kept as the string
    // "42".
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    std::string held = t ? std::string(t, size_t(sqlite3_column_bytes(st, 2)))
                       : sqlite3_column_type(st, 3) != SQLITE_NULL
                           ? std::to_string(sqlite3_column_int64(st, 3))
                           : std::to_string(sqlite3_column_double(st, 4));
    std::string aside = key + ".unreadable";
    // Numbering starts at 2: when gold.unreadable is already taken, the row goes to
    // gold.unreadable.2.
    for (int n = 2; out.count(aside); ++n) aside = key + ".unreadable." + std::to_string(n);
    out[aside] = held;
    // Both names are reported because both rows must change: the aside copy has to be written, and
    // the original key, absent from the values, makes Flush delete its old row.
    if (moved) {
        moved->push_back(key);
        moved->push_back(aside);
    }
    Log::Error("the saved '" + key + "' has a type the game does not know (" + std::to_string(sqlite3_column_int(st, 1)) +
               "); it was kept under '" + aside + "' and the game goes on with its default");
}

// `moved` gets the keys of rows kept aside and of their aside copies, which the store then writes.
int ReadRows(sqlite3* db, PreferenceStore::Values& out, std::vector<std::string>* moved = nullptr,
             const char* table = kPrefsTable) {
    // Open has already done this for its connection, but OpenImmutable and ReadFile leave it to
    // this call, so it must stay ahead of the first query.
    Distrust(db);
    if (int shape = CheckShape(db, table); shape != SQLITE_OK) return shape;
    auto until = std::chrono::steady_clock::now() + kReadTime;
    // Checks the clock about every 10000 virtual machine steps. The handler keeps a pointer to the
    // local until, so it must be removed before this function returns; unset does that on each
    // return path.
    sqlite3_progress_handler(db, 10000, PastDeadline, &until);
    struct Unset {
        sqlite3* db;
        ~Unset() { sqlite3_progress_handler(db, 0, nullptr, nullptr); }
    } unset{db};
    const std::string select = std::string("SELECT key, type, text_value, int_value, float_value FROM ") + table;
    Statement st(db, select.c_str());
    // A null statement always counts as a failure, even if the connection reports no error;
    // otherwise the caller would take an unread table for an empty one.
    if (!st) return sqlite3_errcode(db) == SQLITE_OK ? SQLITE_ERROR : sqlite3_extended_errcode(db);
    int rc;
    size_t rows = 0;
    // On a return other than SQLITE_OK, out may hold the rows of a partial read, so callers must
    // look at the code before using it.
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        if (++rows > kMaxKeys) return SQLITE_TOOBIG;
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        // CheckShape compares column names, not constraints, so a table made elsewhere may still
        // hold a NULL key; such a row is skipped.
        if (!k) continue;
        const std::string key(k, size_t(sqlite3_column_bytes(st.s, 0)));
        switch (sqlite3_column_int(st.s, 1)) {
            case kString: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2));
                // The byte count keeps NUL characters inside a text, and a NULL text reads as an
                // empty string.
                out[key] = t ? std::string(t, size_t(sqlite3_column_bytes(st.s, 2))) : std::string();
                break;
            }
            case kInt: out[key] = int(sqlite3_column_int64(st.s, 3)); break;
            case kFloat: out[key] = float(sqlite3_column_double(st.s, 4)); break;
            default: KeepUnknownRow(st.s, key, out, moved); break;
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
}

// Writes one row with a prepared kPut or kPutLasting and tells whether it went in. The old
// bindings are cleared because only one value column is bound for each type: without that, an
// integer written after the string "red" would carry "red" in its text_value as well.
bool BindValue(sqlite3_stmt* put, const std::string& key, const PreferenceStore::Value& value) {
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
    sqlite3_bind_text(put, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);  // a key's every byte, NULs too
    if (const auto* s = std::get_if<std::string>(&value)) {
        sqlite3_bind_int(put, 2, kString);
        sqlite3_bind_text(put, 3, s->c_str(), int(s->size()), SQLITE_TRANSIENT);
    } else if (const auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(put, 2, kInt);
        sqlite3_bind_int64(put, 4, *i);
    } else {
        sqlite3_bind_int(put, 2, kFloat);
        sqlite3_bind_double(put, 5, double(std::get<float>(value)));
    }
    return sqlite3_step(put) == SQLITE_DONE;
}

// BindValue relies on this parameter order: 1 key, 2 type, 3 text, 4 integer, 5 real. As key is
// the primary key, INSERT OR REPLACE overwrites the row of a key already stored.
constexpr const char* kPut =
    "INSERT OR REPLACE INTO prefs (key, type, text_value, int_value, float_value) VALUES (?,?,?,?,?)";
constexpr const char* kPutLasting =
    "INSERT OR REPLACE INTO lasting (key, type, text_value, int_value, float_value) VALUES (?,?,?,?,?)";

// The lasting rows of a save, checked as prefs is; a save from before the table has none.
int ReadLasting(sqlite3* db, PreferenceStore::Values& out, std::vector<std::string>* moved = nullptr) {
    Statement kind(db, "SELECT 1 FROM sqlite_master WHERE name = 'lasting' COLLATE NOCASE");
    if (!kind) return sqlite3_extended_errcode(db);
    const int rc = sqlite3_step(kind.s);
    // A missing table must be told apart here, since CheckShape would answer SQLITE_ERROR for it
    // and the constructor would then treat the whole save as unreadable.
    if (rc == SQLITE_DONE) return SQLITE_OK;
    if (rc != SQLITE_ROW) return rc;
    return ReadRows(db, out, moved, kLastingTable);
}

// A new save file holding exactly these values, written through a temporary name.
bool WriteSaveFile(const fs::path& to, const PreferenceStore::Values& values, const PreferenceStore::Values& lasting,
                   std::string& error) {
    // The file is built under the .partial name and renamed only after the commit and the close,
    // so an older file at the target stays until a complete one replaces it. A leftover from an
    // interrupted run is removed first.
    fs::path tmp = to;
    tmp += ".partial";
    std::error_code ec;
    fs::remove(tmp, ec);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    ok = ok && Exec(db, kSchema) == SQLITE_OK && Exec(db, "BEGIN") == SQLITE_OK;
    if (ok) {
        // From here ok gates each step, so the first failure skips the rest. The block ends before
        // the close, which finalizes both statements in time.
        Statement put(db, kPut);
        ok = bool(put);
        for (auto it = values.begin(); ok && it != values.end(); ++it) ok = BindValue(put.s, it->first, it->second);
        Statement putLasting(db, kPutLasting);
        ok = ok && bool(putLasting);
        for (auto it = lasting.begin(); ok && it != lasting.end(); ++it)
            ok = BindValue(putLasting.s, it->first, it->second);
    }
    ok = ok && Exec(db, "COMMIT") == SQLITE_OK;
    // The message belongs to the connection and has to be copied before the close. Even a failed
    // open normally leaves a handle to be closed, and sqlite3_close accepts null.
    if (!ok) error = db ? sqlite3_errmsg(db) : "cannot create the file";
    sqlite3_close(db);
    if (ok) fs::rename(tmp, to, ec);
    if (ok && ec) error = ec.message(), ok = false;
    if (!ok) fs::remove(tmp, ec);
    return ok;
}

// Commits still in the write-ahead journal beside a save, which a reader of the file alone would miss.
bool PendingWal(const fs::path& file) {
    std::error_code ec;
    const fs::path wal = file.string() + "-wal";
    const auto size = fs::file_size(wal, ec);
    // A journal that does not exist sets ec, which counts as nothing pending.
    return !ec && size > 0;
}

// "file:" URI of a path, for the URI parameters SQLite takes.
std::string FileUri(const fs::path& file, const char* parameters) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    // Every byte outside a small plain set is percent-encoded, so a question mark or hash in the
    // path cannot end it early: "/a b" becomes "/a%20b". The byte is unsigned, which keeps both
    // hex indexes within 0 to 15.
    for (unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + parameters;
}

std::function<void(const PreferenceStore&)>& CommitHook() {
    static std::function<void(const PreferenceStore&)> hook;
    return hook;
}
// One counter serves every store, so two stores never share a revision. The first value is 1; 0 is
// never handed out at the start.
uint64_t NextRevision() {
    static uint64_t counter = 0;
    return ++counter;
}
uint64_t NextId() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

void PreferenceStore::SetCommitHookForTesting(std::function<void(const PreferenceStore&)> hook) {
    CommitHook() = std::move(hook);
}

// A store without a file: Flush finds no database, drops the dirty marks, counts a commit and runs
// the hook.
PreferenceStore::PreferenceStore() : id_(NextId()) { Touch(); }

// Tries in turn a normal open, a read-only load of a save that cannot be written, and a move aside
// with a fresh start for one that cannot be read; status_ tells how it ended. After Busy, ReadOnly
// and Failed db_ is null, which is what keeps Flush away from the file.
PreferenceStore::PreferenceStore(const fs::path& file) : file_(file), id_(NextId()) {
    Touch();
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    // Asked before Open, which creates a missing file; afterwards the answer would be yes for a
    // new game too.
    const bool existed = fs::exists(file_, ec);
    int rc = Open(false);
    if (rc == SQLITE_OK) rc = Load();
    if (rc == SQLITE_OK) {
        status_ = OpenStatus::Opened;
        return;
    }
    // A failed attempt can leave a handle and some of the game's keys behind. The handle must be
    // closed before another Open overwrites db_.
    Close();
    values_.clear();
    const std::string where = file_.string();
    // Settled before the other cases, because a save that another program holds must not be moved
    // aside.
    if (IsBusy(rc)) {
        status_ = OpenStatus::Busy;
        Log::Error("the save at " + where + " is in use by another program; it was left untouched and this run's " +
                   "progress will not be kept");
        return;
    }
    if (existed && IsReadOnly(rc)) {
        int ro = Open(true);
        if (ro == SQLITE_OK) ro = Load();
        if (ro != SQLITE_OK && !PendingWal(file_)) {
            // A saved game in WAL mode cannot be read where its shared-memory file cannot be made (a read-only
            // folder); with nothing left in its journal the file alone is the whole save.
            Close();
            values_.clear();
            ro = OpenImmutable();
            if (ro == SQLITE_OK) ro = Load();
        }
        if (ro == SQLITE_OK) {
            Close();  // read once; nothing is ever written to it
            status_ = OpenStatus::ReadOnly;
            Log::Error("the save at " + where + " cannot be written (read-only); the game goes on from it, but " +
                       "this run's progress will not be kept");
            return;
        }
        Close();
        values_.clear();
        // The later code replaces the first one, so a save that is both write-protected and
        // unreadable can still be moved aside below.
        rc = ro;
    }
    if (existed && IsUnreadable(rc)) {
        movedAside_ = file_;
        movedAside_ += ".unreadable-" + Stamp();
        fs::rename(file_, movedAside_, ec);
        if (ec) {
            const std::string why = ec.message();
            // Emptied again because nothing was moved; the path names a file only after a
            // successful rename.
            movedAside_.clear();
            status_ = OpenStatus::Failed;
            Log::Error("the save at " + where + " could not be read, nor moved aside (" + why + "); it was left " +
                       "as it is and this run's progress will not be kept");
            return;
        }
        // SQLite finds these side files by the save's name, so if left behind they would be paired
        // with the new file. With the same suffix added they stay beside the save they belong to.
        for (const char* extra : {"-wal", "-shm"}) {
            auto side = file_;
            side += extra;
            auto sideTo = movedAside_;
            sideTo += extra;
            if (fs::exists(side, ec)) fs::rename(side, sideTo, ec);
        }
        int again = Open(false);
        if (again == SQLITE_OK) again = Load();
        if (again == SQLITE_OK) {
            status_ = OpenStatus::MovedAside;
            Log::Error("the saved game at " + where + " could not be read; it was kept as " + movedAside_.string() +
                       " and a new save was started");
            return;
        }
        Close();
        values_.clear();
        rc = again;
    }
    status_ = OpenStatus::Failed;
    Log::Error("the save file " + where + " cannot be opened (" + sqlite3_errstr(rc) +
               "); progress of this run will not be kept");
}

PreferenceStore::~PreferenceStore() {
    // Zeroed so that Flush writes now; with a depth above zero it would only note that a flush is
    // due.
    depth_ = 0;
    if (!dirty_.empty() || !lastingDirty_.empty() || clearAll_) Flush();
    Close();
}

// Returns an SQLite code, and db_ may be set even when that is an error, so the caller has to
// Close before trying again.
int PreferenceStore::Open(bool readOnly) {
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to two seconds for another program's lock before a call reports busy.
    sqlite3_busy_timeout(db_, 2000);
    Distrust(db_);
    if (readOnly) return SQLITE_OK;
    // SQLite may open a write-protected file read-only although read-write was asked for, and
    // still report success, so the real mode is checked here.
    if (sqlite3_db_readonly(db_, "main") == 1) return SQLITE_READONLY;
    // This is the first statement to touch the file's contents, so a file that is no database is
    // noticed here. WAL with synchronous=NORMAL keeps the save consistent after a power loss,
    // though the latest commits may be lost.
    if ((rc = Exec(db_, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return sqlite3_extended_errcode(db_);
    if ((rc = Exec(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return sqlite3_extended_errcode(db_);
    if ((rc = Exec(db_, kSchema)) != SQLITE_OK) return sqlite3_extended_errcode(db_);
    return SQLITE_OK;
}

// With immutable=1 SQLite takes no locks and needs no shared-memory file, but it also ignores the
// write-ahead journal. That is why the constructor asks PendingWal first.
int PreferenceStore::OpenImmutable() {
    int rc = sqlite3_open_v2(FileUri(file_, "immutable=1").c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) sqlite3_extended_result_codes(db_, 1);
    return rc;
}

void PreferenceStore::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int PreferenceStore::Load() {
    std::vector<std::string> moved;
    int rc = ReadRows(db_, values_, &moved);
    if (rc == SQLITE_OK) dirty_.insert(moved.begin(), moved.end());  // the next save keeps them so
    // Emptied so that keys from prefs do not enter lastingDirty_, where a key missing from
    // lasting_ means a delete.
    moved.clear();
    if (rc == SQLITE_OK) rc = ReadLasting(db_, lasting_, &moved);
    if (rc == SQLITE_OK) lastingDirty_.insert(moved.begin(), moved.end());
    return rc;
}

void PreferenceStore::Touch() { revision_ = NextRevision(); }

std::string PreferenceStore::GetString(const std::string& key, const std::string& def) const {
    // A key of another type counts as missing and nothing is converted: after SetFloat on a key,
    // GetInt and GetString give their default. GetInt and GetFloat work the same way.
    const auto* s = Find(key) ? std::get_if<std::string>(Find(key)) : nullptr;
    return s ? *s : def;
}

int PreferenceStore::GetInt(const std::string& key, int def) const {
    const auto* v = Find(key) ? std::get_if<int>(Find(key)) : nullptr;
    return v ? *v : def;
}

float PreferenceStore::GetFloat(const std::string& key, float def) const {
    const auto* v = Find(key) ? std::get_if<float>(Find(key)) : nullptr;
    return v ? *v : def;
}

const PreferenceStore::Value* PreferenceStore::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// The map changes at once, the file at the next Flush. dirty_ holds keys and not values, so
// setting one key three times between flushes writes only its last value.
void PreferenceStore::Set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    dirty_.insert(key);
    Touch();
}
void PreferenceStore::SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }
void PreferenceStore::SetInt(const std::string& key, int value) { Set(key, value); }
void PreferenceStore::SetFloat(const std::string& key, float value) { Set(key, value); }
bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }
void PreferenceStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    // A dirty key that is no longer in values_ is how Flush recognises a delete.
    dirty_.insert(key);
    Touch();
}
// Earlier dirty marks can go because clearAll_ makes Flush empty the whole prefs table first. Keys
// set afterwards are marked anew and written after that. The lasting values are not touched.
void PreferenceStore::DeleteAll() {
    values_.clear();
    dirty_.clear();
    clearAll_ = true;
    Touch();
}
void PreferenceStore::ReplaceAll(Values values) {
    DeleteAll();
    for (auto& [key, value] : values) Set(key, std::move(value));
}

const PreferenceStore::Value* PreferenceStore::FindLasting(const std::string& key) const {
    auto it = lasting_.find(key);
    return it == lasting_.end() ? nullptr : &it->second;
}
void PreferenceStore::SetLasting(const std::string& key, Value value) {
    lasting_[key] = std::move(value);
    lastingDirty_.insert(key);
    Touch();
}
void PreferenceStore::DeleteLasting(const std::string& key) {
    lasting_.erase(key);
    lastingDirty_.insert(key);
    Touch();
}
void PreferenceStore::ReplaceLasting(Values values) {
    // Lasting values have no clear-all flag, so each old key is marked before the map is emptied.
    // With a and b held and only b given, the next Flush deletes a and rewrites b.
    for (const auto& [key, value] : lasting_) lastingDirty_.insert(key);
    lasting_.clear();
    for (auto& [key, value] : values) SetLasting(key, std::move(value));
    // Needed when the new map is empty, since SetLasting then never runs to change the revision.
    Touch();
}

// Transactions nest through depth_. The end of the outermost one flushes, and only if a Flush was
// asked for meanwhile; other changes stay dirty until a later Flush. Nothing is rolled back.
PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(store) { ++store_.depth_; }
PreferenceStore::Transaction::~Transaction() {
    if (--store_.depth_ > 0 || !store_.flushHeld_) return;
    store_.flushHeld_ = false;
    store_.Flush();
}

bool PreferenceStore::Flush() {
    if (depth_ > 0) {
        // The true returned here means put off, not written; the outermost Transaction makes up
        // for it when it ends.
        flushHeld_ = true;
        return true;
    }
    if (dirty_.empty() && lastingDirty_.empty() && !clearAll_) return true;
    if (!db_) {
        dirty_.clear();
        lastingDirty_.clear();
        clearAll_ = false;
        if (!file_.empty()) return false;  // read-only, busy or failed: nothing reaches the file
        ++commits_;
        if (CommitHook()) CommitHook()(*this);
        return true;
    }
    // IMMEDIATE takes the write lock at the start, so a wait for another writer falls here and not
    // halfway through the rows.
    bool ok = Exec(db_, "BEGIN IMMEDIATE") == SQLITE_OK;
    // Has to come before the row writes, or it would remove the keys set after DeleteAll.
    if (ok && clearAll_) ok = Exec(db_, "DELETE FROM prefs") == SQLITE_OK;
    if (ok) {
        Statement put(db_, kPut);
        Statement del(db_, "DELETE FROM prefs WHERE key = ?");
        ok = put && del;
        // The current map decides what happens to each key: present means write, absent means
        // delete. A key set and then deleted since the last flush ends as one delete, harmless if
        // the row never existed.
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
            auto v = values_.find(*it);
            if (v == values_.end()) {
                // A statement that has been stepped must be reset before it takes new bindings.
                sqlite3_reset(del.s);
                sqlite3_bind_text(del.s, 1, it->data(), int(it->size()), SQLITE_TRANSIENT);
                ok = sqlite3_step(del.s) == SQLITE_DONE;
                continue;
            }
            ok = BindValue(put.s, v->first, v->second);
        }
        // The lasting rows go through the same steps inside the same SQL transaction, so both
        // tables change together or not at all.
        Statement putLasting(db_, kPutLasting);
        Statement delLasting(db_, "DELETE FROM lasting WHERE key = ?");
        ok = ok && putLasting && delLasting;
        for (auto it = lastingDirty_.begin(); ok && it != lastingDirty_.end(); ++it) {
            auto v = lasting_.find(*it);
            if (v == lasting_.end()) {
                sqlite3_reset(delLasting.s);
                sqlite3_bind_text(delLasting.s, 1, it->data(), int(it->size()), SQLITE_TRANSIENT);
                ok = sqlite3_step(delLasting.s) == SQLITE_DONE;
                continue;
            }
            ok = BindValue(putLasting.s, v->first, v->second);
        }
    }
    if (ok) ok = Exec(db_, "COMMIT") == SQLITE_OK;
    if (!ok) {
        // The message is read before ROLLBACK can replace it, and only the first of a run of
        // failures is logged. The dirty marks are kept on this path, so the next Flush tries all
        // the changes again.
        if (!commitFailed_) Log::Error(std::string("saving the game failed: ") + sqlite3_errmsg(db_));
        Exec(db_, "ROLLBACK");
        commitFailed_ = true;
        return false;
    }
    commitFailed_ = false;
    dirty_.clear();
    lastingDirty_.clear();
    clearAll_ = false;
    ++commits_;
    if (CommitHook()) CommitHook()(*this);
    return true;
}

bool PreferenceStore::BackupTo(const fs::path& to, std::string& error, int64_t takenAt) {
    // Inside a Transaction, Flush would only be put off and the copy would lack the latest
    // changes, so the backup is refused.
    if (depth_ > 0) return error = "a save is under way", false;
    std::error_code ec;
    if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
    // Without a database the maps are all there is, so the copy is built from them.
    if (!db_) return WriteSaveFile(to, values_, lasting_, error);
    if (!Flush()) return error = "the save could not be flushed", false;
    fs::path tmp = to;
    tmp += ".partial";
    fs::remove(tmp, ec);
    sqlite3* dest = nullptr;
    bool ok = sqlite3_open_v2(tmp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", db_, "main");
        ok = b != nullptr;
        if (ok) {
            int rc;
            // Asking for -1 pages copies everything left in one call; a busy or locked step is
            // tried again after 10 milliseconds.
            while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                sqlite3_sleep(10);
            ok = rc == SQLITE_DONE;
            sqlite3_backup_finish(b);
        }
        // Zero means that no time is recorded. The page copy brings along any backup table the
        // save already has, hence IF NOT EXISTS and the DELETE: the copy ends with exactly one
        // row.
        if (ok && takenAt != 0) {
            Statement put(dest, "CREATE TABLE IF NOT EXISTS backup (taken_at INTEGER NOT NULL)");
            ok = put && sqlite3_step(put.s) == SQLITE_DONE;
            Statement clear(dest, "DELETE FROM backup");
            ok = ok && clear && sqlite3_step(clear.s) == SQLITE_DONE;
            Statement when(dest, "INSERT INTO backup (taken_at) VALUES (?)");
            ok = ok && when;
            if (ok) sqlite3_bind_int64(when.s, 1, takenAt);
            ok = ok && sqlite3_step(when.s) == SQLITE_DONE;
        }
        if (!ok) error = sqlite3_errmsg(dest);
    } else {
        error = dest ? sqlite3_errmsg(dest) : "cannot create the file";
    }
    sqlite3_close(dest);
    if (ok) fs::rename(tmp, to, ec);
    if (ok && ec) error = ec.message(), ok = false;
    if (!ok) {
        fs::remove(tmp, ec);
        // The copied pages carry the save's WAL mode, so side files can stand beside the partial
        // one after a failure.
        for (const char* extra : {"-wal", "-shm"}) fs::remove(fs::path(tmp.string() + extra), ec);
    }
    return ok;
}

// Opened as immutable, so reading a copy makes no side files next to it. A file that cannot be
// opened, one without the backup table and a value that is not an integer all give an empty
// result, without telling them apart.
std::optional<int64_t> PreferenceStore::TakenAt(const fs::path& copy) {
    sqlite3* db = nullptr;
    std::optional<int64_t> when;
    if (sqlite3_open_v2(FileUri(copy, "immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        Distrust(db);
        Statement kind(db, "SELECT 1 FROM sqlite_master WHERE name = 'backup' AND type = 'table'");
        if (kind && sqlite3_step(kind.s) == SQLITE_ROW) {
            Statement q(db, "SELECT taken_at FROM backup LIMIT 1");
            if (q && sqlite3_step(q.s) == SQLITE_ROW && sqlite3_column_type(q.s, 0) == SQLITE_INTEGER)
                when = sqlite3_column_int64(q.s, 0);
        }
    }
    sqlite3_close(db);
    return when;
}

std::optional<PreferenceStore::Values> PreferenceStore::ReadFile(const fs::path& file, std::string& error,
                                                                 bool immutable, Values* lasting) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return error = "no such save file", std::nullopt;
    sqlite3* db = nullptr;
    Values values;
    // An immutable read suits a file that nobody is writing: it leaves out whatever is still in a
    // journal beside it. The ordinary read takes part in locking and waits up to two seconds.
    int rc = immutable ? sqlite3_open_v2(FileUri(file, "immutable=1").c_str(), &db,
                                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                       : sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        // No moved list is passed, so rows of unknown type appear in the result under their aside
        // names while the file stays as it is.
        rc = ReadRows(db, values);
        if (rc == SQLITE_OK && lasting) rc = ReadLasting(db, *lasting);
    }
    if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    if (rc != SQLITE_OK) return std::nullopt;
    return values;
}

namespace {
// The current world is used unchecked, so the PlayerPrefs calls need one to exist.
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

SaveTransaction::SaveTransaction() {
    // Without a current world t_ stays empty and nothing is held back; otherwise it holds flushes
    // of that world's store for as long as it lives.
    if (World* w = World::Current()) t_.emplace(w->preferences());
}

// The first value that is set and not empty wins. The flag and PIZZERIA_DATA_DIR are used as they
// are, while the later choices get a folder of their own: with only HOME=/home/u the result is
// /home/u/.local/share/pizzeria. The folder is not created here.
std::filesystem::path DataDirectory(const std::string& flagValue) {
    if (!flagValue.empty()) return flagValue;
    if (const char* env = std::getenv("PIZZERIA_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "pizzeria";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "pizzeria";
    return std::filesystem::current_path() / "pizzeria-data";
}

}  // namespace platform
