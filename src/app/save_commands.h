#pragma once
#include <filesystem>
#include <optional>

#include "app/app_options.h"
#include "platform/preference_store.h"

namespace pizzeria {

// --export-save, --import-save, --list-backups and --restore-backup, run on the save of the data directory
// while the game is not running. The exit code, or nothing when no such option was given.
std::optional<int> RunSaveCommand(const AppOptions& options);

// After the game opened its save: the exit code when it must not go on (the save is held by another
// program), else nothing; a save that will not keep this run's progress is announced on stderr.
std::optional<int> CheckOpenedSave(const platform::PreferenceStore& store, const std::filesystem::path& dataDir);

}  // namespace pizzeria
