#include "economy/save_backups.h"

#include <algorithm>
#include <limits>

#include "platform/date_time.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

namespace pizzeria {
namespace fs = std::filesystem;
using platform::DateTime;
using platform::Log;

namespace {
constexpr const char* kExtension = ".sqlite3";
constexpr SaveBackups::Reason kReasons[] = {SaveBackups::Reason::Daily, SaveBackups::Reason::GoldenPizza,
                                            SaveBackups::Reason::BeforeImport, SaveBackups::Reason::BeforeRestore};

// "2027-01-02T12-00-00": the local time, with dashes where a file name cannot hold colons everywhere.
std::string FileStamp(const DateTime& t) {
    std::string s = t.ToIso().substr(0, 19);
    std::replace(s.begin() + 10, s.end(), ':', '-');
    return s;
}

std::optional<DateTime> StampTime(const std::string& name) {
    if (name.size() < 19) return std::nullopt;
    std::string iso = name.substr(0, 19);
    if (iso[13] != '-' || iso[16] != '-') return std::nullopt;
    iso[13] = iso[16] = ':';
    return DateTime::ParseIso(iso);
}

// When the next daily copy is due, decided once for a store (from the copies in its folder) and again when
// focus comes back (the wall clock may have moved on meanwhile), so the check at each earning compares the
// engine's real time with it.
struct DailyState {
    uint64_t storeId = 0;  // the store the decision is for; 0: none made
    bool kept = false;     // the store has a backups folder (it is a file and keeps progress)
    uint64_t focusReturns = 0;
    double dueRealtime = 0;        // engine real time (seconds) from which the next copy is due
    std::optional<DateTime> last;  // the newest daily copy
};
DailyState& Daily() {
    static DailyState state;
    return state;
}
}  // namespace

const char* SaveBackups::ReasonName(Reason reason) {
    switch (reason) {
        case Reason::Daily: return "daily";
        case Reason::GoldenPizza: return "golden-pizza";
        case Reason::BeforeImport: return "before-import";
        case Reason::BeforeRestore: return "before-restore";
    }
    return "daily";
}

fs::path SaveBackups::Folder(const platform::PreferenceStore& store) {
    if (store.file().empty()) return {};
    return store.file().parent_path() / "backups";
}

std::optional<fs::path> SaveBackups::Take(platform::PreferenceStore& store, Reason reason, std::string& error) {
    const fs::path folder = Folder(store);
    if (folder.empty()) return error = "the save is held in memory only", std::nullopt;
    const DateTime now = DateTime::Now();
    const std::string base = FileStamp(now) + "-" + ReasonName(reason);
    fs::path to = folder / (base + kExtension);
    std::error_code ec;
    for (int n = 2; fs::exists(to, ec); ++n) to = folder / (base + "-" + std::to_string(n) + kExtension);
    if (!store.BackupTo(to, error, now.ticks)) {
        Log::Error("no backup of the save was made (" + error + ")");
        return std::nullopt;
    }
    if (reason == Reason::Daily) Daily().storeId = 0;  // the next check looks at the folder again
    // The newest few of this kind stay, by the time recorded inside each copy (its name's time when it has
    // none), so that a clock set back cannot make the copy just made the oldest; that one always stays.
    std::vector<std::pair<int64_t, Entry>> others;
    for (Entry& e : List(folder)) {
        if (e.reason != reason || e.file == to) continue;
        const auto named = StampTime(e.name);
        const int64_t when = platform::PreferenceStore::TakenAt(e.file).value_or(named ? named->ticks : 0);
        others.emplace_back(when, std::move(e));
    }
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i + KEEP_EACH - 1 < others.size(); ++i) {
        fs::remove(others[i].second.file, ec);
        for (const char* side : {"-wal", "-shm", "-journal"}) fs::remove(others[i].second.file.string() + side, ec);
    }
    Log::Info(std::string("the save was backed up (") + ReasonName(reason) + ") as " + to.string());
    return to;
}

std::optional<fs::path> SaveBackups::Take(Reason reason) {
    platform::World* w = platform::World::Current();
    if (!w || Folder(w->preferences()).empty()) return std::nullopt;
    std::string error;
    return Take(w->preferences(), reason, error);
}

void SaveBackups::DailyIfDue() {
    platform::World* w = platform::World::Current();
    if (!w) return;
    platform::PreferenceStore& store = w->preferences();
    DailyState& daily = Daily();
    const double realtime = platform::Time::realtimeAsDouble();
    if (store.id() == daily.storeId && w->focusReturns() == daily.focusReturns && realtime < daily.dueRealtime) return;
    if (store.id() != daily.storeId) {
        const fs::path folder = store.keepsProgress() ? Folder(store) : fs::path();
        daily = {store.id(), !folder.empty(), 0, 0, std::nullopt};
        if (daily.kept)
            for (const Entry& e : List(folder))
                if (e.reason == Reason::Daily) daily.last = StampTime(e.name);
    }
    daily.focusReturns = w->focusReturns();
    if (!daily.kept) {
        daily.dueRealtime = std::numeric_limits<double>::infinity();
        return;
    }
    const DateTime now = DateTime::Now();
    // Due a day after the newest copy, and at once when there is none or the clock went back before it.
    const double age = daily.last ? now.SecondsSince(*daily.last) : DAY_SECONDS;
    daily.dueRealtime = realtime + (age >= 0 ? std::max(0.0, DAY_SECONDS - age) : 0);
    if (realtime < daily.dueRealtime || store.inTransaction()) return;
    std::string error;
    Take(store, Reason::Daily, error);  // made or not, the next try is a day later, not at every earning
    daily.storeId = store.id();
    daily.last = now;
    daily.dueRealtime = realtime + DAY_SECONDS;
}

std::vector<SaveBackups::Entry> SaveBackups::List(const fs::path& folder) {
    std::vector<Entry> out;
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        if (!item.is_regular_file(ec) || item.path().extension() != kExtension) continue;
        const auto when = StampTime(name);
        if (!when) continue;
        for (Reason r : kReasons) {
            const std::string tag = std::string("-") + ReasonName(r);
            const std::string rest = name.substr(19, name.size() - 19 - std::string(kExtension).size());
            if (rest == tag || rest.rfind(tag + "-", 0) == 0) {
                std::string shown = name.substr(0, 19);
                shown[10] = ' ';
                shown[13] = shown[16] = ':';
                out.push_back({name, item.path(), r, shown});
                break;
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

}  // namespace pizzeria
