#pragma once
#include <filesystem>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/preference_store.h"

namespace pizzeria {

// The whole save as a readable JSON document, for players who move it between machines or keep it:
//   {"format": "pizzeria-save", "version": 1, "keys": {"Money": {"type": "string", "value": "12345"}, ...},
//    "lasting": {"PlayTime": {"type": "int", "value": 360}, ...}}
// Every stored key in its stored form (records stay the JSON texts the game stores) and type; "lasting" holds
// the keys that outlive a golden pizza, written when there are any.
class SaveTransfer {
public:
    static constexpr const char* FORMAT = "pizzeria-save";
    static constexpr int VERSION = 1;
    // The largest file an import reads.
    static constexpr std::uintmax_t MAX_IMPORT_BYTES = 64u << 20;
    // The keys that identify this device to the online services (its log-in among them): an export leaves
    // them out unless asked, so that sharing an export never shares the account.
    static const std::vector<std::string>& IdentityKeys();

    static std::string ToJson(const platform::PreferenceStore::Values& values,
                              const platform::PreferenceStore::Values& lasting = {});
    // The keys of a document, checked as the loaders check them; nothing and a reason when the document
    // cannot be read or holds a value the game would refuse.
    // The lasting keys go to `lasting` when the document has them (an older export has none: it stays empty).
    static std::optional<platform::PreferenceStore::Values> FromJson(
        const std::string& text, std::string& error,
        std::optional<platform::PreferenceStore::Values>* lasting = nullptr);

    // Writes the store's committed and pending values to `file`, through a temporary file of its own made
    // beside it (never an existing file or link) and renamed over it. The identity keys only when asked.
    static bool Export(const platform::PreferenceStore& store, const std::filesystem::path& file, std::string& error,
                       bool includeIdentity = false);
    // Writes the export to a new file in `folder` (made if need be) named by the local time of `when`
    // ("pizzeria-save-2027-01-02T12-00-00.json", then "...-2.json" in the same second); `written` is where.
    static bool ExportToFolder(const platform::PreferenceStore& store, const std::filesystem::path& folder,
                               const std::string& when, std::filesystem::path& written, std::string& error);
    // Reads and checks `file` (a regular file of at most MAX_IMPORT_BYTES), keeps a backup of the current save,
    // then replaces every key in one commit; identity keys the file leaves out stay as this save has them.
    static bool Import(platform::PreferenceStore& store, const std::filesystem::path& file, std::string& error);
    // Replaces the save by the backup named `name` (a file name from the backups folder), after a backup of
    // the current save; the backup's values are checked like an import.
    static bool RestoreBackup(platform::PreferenceStore& store, const std::string& name, std::string& error);
};

}  // namespace pizzeria
