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
    // The document an export writes: the store's committed and pending values, the identity keys only when asked.
    static std::string ExportText(const platform::PreferenceStore& store, bool includeIdentity = false);
    // An export's file name by the local time `when` ("pizzeria-save-2027-01-02T12-00-00.json"); `copy` 2 and
    // on for a second file of the same second ("...-2.json").
    static std::string ExportName(const std::string& when, int copy = 1);
    // Writes the export to a new file in `folder` (made if need be) named by the local time of `when`
    // ("pizzeria-save-2027-01-02T12-00-00.json", then "...-2.json" in the same second); `written` is where.
    static bool ExportToFolder(const platform::PreferenceStore& store, const std::filesystem::path& folder,
                               const std::string& when, std::filesystem::path& written, std::string& error);
    // Reads and checks `file` (a regular file of at most MAX_IMPORT_BYTES), keeps a backup of the current save,
    // then replaces every key in one commit; identity keys the file leaves out stay as this save has them.
    static bool Import(platform::PreferenceStore& store, const std::filesystem::path& file, std::string& error);
    // The same from a document already read (a file the player picked in the page): checked whole, a backup of
    // the current save, then one commit; nothing is changed when it fails.
    static bool ImportText(platform::PreferenceStore& store, const std::string& text, std::string& error);
    // Reads `file` as an import does: a regular file of at most MAX_IMPORT_BYTES, opened without waiting.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file, std::string& error);
    // "$12.3K, 4 floors, 2 golden": what a save holds, for a list or a question.
    static std::string Summary(const platform::PreferenceStore::Values& values);
    // Replaces the save by the backup named `name` (a file name from the backups folder), after a backup of
    // the current save; the backup's values are checked like an import.
    static bool RestoreBackup(platform::PreferenceStore& store, const std::string& name, std::string& error);
};

}  // namespace pizzeria
