#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/preference_store.h"

namespace pizzeria {

// Copies of the save in the "backups" folder beside it, made with SQLite's online backup: one before every
// golden-pizza reset, one at most once a day of play, one before an import or a restore. The newest few of
// each kind are kept. A save held only in memory has none.
class SaveBackups {
public:
    enum class Reason { Daily, GoldenPizza, BeforeImport, BeforeRestore };
    static constexpr int KEEP_EACH = 5;
    static constexpr double DAY_SECONDS = 24 * 3600;

    struct Entry {
        std::string name;  // the file name, which --restore-backup takes
        std::filesystem::path file;
        Reason reason;
        std::string when;  // local date and time of the copy, "2027-01-02 12:00:00"
    };

    static const char* ReasonName(Reason reason);  // "daily", "golden-pizza", "before-import", "before-restore"
    static std::filesystem::path Folder(const platform::PreferenceStore& store);
    // A copy of the store now; the path of the copy, or nothing (with the reason logged and in `error`).
    static std::optional<std::filesystem::path> Take(platform::PreferenceStore& store, Reason reason,
                                                     std::string& error);
    static std::optional<std::filesystem::path> Take(Reason reason);  // of the current world's store
    // The daily copy of the current world's store, when the newest one is a day old or there is none. Never
    // inside a save transaction. Decided once for a store and again when focus returns; in between a call
    // (one at every earning) is a comparison with the engine's real time.
    static void DailyIfDue();
    // Every backup in the folder, oldest first.
    static std::vector<Entry> List(const std::filesystem::path& folder);
};

}  // namespace pizzeria
