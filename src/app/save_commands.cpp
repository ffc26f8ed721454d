/*
 * Runs the save options given on the command line and judges whether a game may start on the save
 * it opened. Both entry points answer with an optional exit code: a value ends the program, an
 * empty one lets the start go on. A command first checks its options, then takes the folder's
 * lock, then opens the store, and each failure on the way becomes a message on stderr and exit
 * code 1.
 */
#include "app/save_commands.h"

#include <cstdio>
#include <string>

#include "economy/save_backups.h"
#include "economy/save_transfer.h"
#include "platform/instance_lock.h"
#include "platform/preference_store.h"

namespace pizzeria {
namespace {
using platform::PreferenceStore;

int Fail(const std::string& message) {
    std::fprintf(stderr, "pizzeria: %s\n", message.c_str());
    return 1;
}

std::string Summary(const PreferenceStore::Values& values) { return SaveTransfer::Summary(values); }
}  // namespace

std::optional<int> CheckOpenedSave(const PreferenceStore& store, const std::filesystem::path& dataDir) {
    using Status = PreferenceStore::OpenStatus;
    // Only Busy stops the game. A store that failed to open falls through to the check below,
    // which at most warns.
    if (store.status() == Status::Busy)
        return Fail("the save in " + dataDir.string() + " is in use by another program; the game did not start, " +
                    "so that the save stays as it is");
    if (!store.keepsProgress())
        std::fprintf(stderr, "pizzeria: the save in %s cannot be written: you can play, but progress will not be kept\n",
                     dataDir.string().c_str());
    return std::nullopt;
}

std::optional<int> RunSaveCommand(const AppOptions& o) {
    // An option given with empty text counts as not given. Export together with the list makes 1 +
    // 1 = 2, which is refused below before the save is touched.
    const int asked = int(!o.exportSave.empty()) + int(!o.importSave.empty()) + int(o.listBackups) +
                      int(!o.restoreBackup.empty());
    if (asked == 0) {
        if (o.includeIdentity) return Fail("--include-identity goes with --export-save");
        return std::nullopt;
    }
    // Needed besides the check above: with --list-backups, asked is 1, so the flag would otherwise
    // be silently ignored.
    if (o.includeIdentity && o.exportSave.empty()) return Fail("--include-identity goes with --export-save");
    if (asked > 1) return Fail("give one of --export-save, --import-save, --list-backups, --restore-backup at a time");
    const auto dir = platform::DataDirectory(o.dataDir);
    // Declared before the store, so it is destroyed after it: the lock is still held while the
    // store closes.
    platform::InstanceLock lock;
    if (!lock.Acquire(dir, 0)) return Fail(lock.error() + "; close it first");
    PreferenceStore store(dir / "preferences.sqlite3");
    using Status = PreferenceStore::OpenStatus;
    // Stricter than CheckOpenedSave: Failed ends the command too, since there is no play to go on
    // with.
    if (store.status() == Status::Busy || store.status() == Status::Failed)
        return Fail("the save in " + dir.string() + " cannot be opened");
    std::string error;
    if (!o.exportSave.empty()) {
        if (!SaveTransfer::Export(store, o.exportSave, error, o.includeIdentity)) return Fail(error);
        std::printf("exported the save (%s) to %s\n", Summary(store.values()).c_str(), o.exportSave.c_str());
        std::string names;
        for (const std::string& key : SaveTransfer::IdentityKeys()) names += (names.empty() ? "" : ", ") + key;
        if (o.includeIdentity)
            std::printf("it holds this device's identifiers (%s): whoever has it can sign in as you\n", names.c_str());
        else
            std::printf("this device's identifiers (%s) were left out; --include-identity keeps them\n", names.c_str());
        return 0;
    }
    if (!o.importSave.empty()) {
        if (!SaveTransfer::Import(store, o.importSave, error)) return Fail(error);
        std::printf("imported %s (%s); the save it replaced is kept among the backups\n", o.importSave.c_str(),
                    Summary(store.values()).c_str());
        return 0;
    }
    if (!o.restoreBackup.empty()) {
        if (!SaveTransfer::RestoreBackup(store, o.restoreBackup, error)) return Fail(error);
        std::printf("restored %s (%s); the save it replaced is kept among the backups\n", o.restoreBackup.c_str(),
                    Summary(store.values()).c_str());
        return 0;
    }
    // Reached only for --list-backups, as the other three commands have returned by now.
    const auto folder = SaveBackups::Folder(store);
    const auto entries = SaveBackups::List(folder);
    if (entries.empty()) {
        std::printf("no backups yet in %s\n", folder.string().c_str());
        return 0;
    }
    std::printf("backups in %s, oldest first (restore one with --restore-backup NAME):\n", folder.string().c_str());
    for (const auto& e : entries) {
        std::string why;
        // A backup that cannot be read yields no values but keeps its row, with the reason in
        // place of the summary.
        auto values = PreferenceStore::ReadFile(e.file, why, true);
        std::printf("  %-50s %s  %-14s %s\n", e.name.c_str(), e.when.c_str(), SaveBackups::ReasonName(e.reason),
                    values ? Summary(*values).c_str() : ("unreadable: " + why).c_str());
    }
    return 0;
}

}  // namespace pizzeria
