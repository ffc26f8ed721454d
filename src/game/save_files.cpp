/*
 * Holds the installed save-file handler and implements the folder-based one, which PauseCard falls
 * back on when none is installed. Give exports the store into the folder and reports where it
 * went; Ask picks the newest save there and hands its text to the callback. Both return false with
 * a message in error when they fail, as they do at once for an empty folder path.
 */
#include "game/save_files.h"

#include <cstdlib>
#include <system_error>

#include "economy/save_transfer.h"

namespace pizzeria {
namespace fs = std::filesystem;
namespace {
std::shared_ptr<SaveFiles>& Slot() {
    static std::shared_ptr<SaveFiles> installed;
    return installed;
}
}  // namespace

SaveFiles* SaveFiles::Installed() { return Slot().get(); }
void SaveFiles::Install(std::shared_ptr<SaveFiles> files) { Slot() = std::move(files); }

std::string FolderSaveFiles::Shown(const fs::path& folder) {
    std::string shown = fs::absolute(folder).lexically_normal().string();
    if (const char* home = std::getenv("HOME"); home && *home) {
        std::string h = fs::path(home).lexically_normal().string();
        while (h.size() > 1 && h.back() == '/') h.pop_back();
        // The match must end at a slash or at the end of the path: with home /home/me,
        // /home/me/exports becomes ~/exports, while /home/me2 is left alone.
        if (shown.compare(0, h.size(), h) == 0 && (shown.size() == h.size() || shown[h.size()] == '/'))
            shown = "~" + shown.substr(h.size());
    }
    if (shown.empty() || shown.back() != '/') shown += '/';
    return shown;
}

std::string FolderSaveFiles::Where() const { return folder_.empty() ? std::string() : Shown(folder_); }

bool FolderSaveFiles::Give(const PreferenceStore& store, const std::string& when, Exported& out, std::string& error) {
    if (folder_.empty()) return error = "this game keeps no save file", false;
    fs::path written;
    if (!SaveTransfer::ExportToFolder(store, folder_, when, written, error)) return false;
    out = {Shown(folder_), written.filename().string(), written};
    return true;
}

bool FolderSaveFiles::Ask(Chosen chosen, std::string& error) {
    if (folder_.empty()) return error = "this game keeps no save file", false;
    // The newest regular ".json" file; of two equally new ones the later name (a later export's).
    std::error_code ec;
    fs::path newest;
    fs::file_time_type newestTime{};
    // A missing folder sets ec, so the loop body is not entered and the no-file message below
    // results.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        if (file.extension() != ".json" || !it->is_regular_file(ec)) continue;
        const auto time = it->last_write_time(ec);
        // Skips just this file: the increment that follows overwrites ec, so the walk goes on.
        if (ec) continue;
        if (newest.empty() || time > newestTime || (time == newestTime && file.filename() > newest.filename()))
            newest = file, newestTime = time;
    }
    if (newest.empty()) return error = "there is no save file in " + folder_.string(), false;
    std::string why;
    const auto text = SaveTransfer::ReadFile(newest, why);
    // A file that cannot be read is chosen all the same, as nothing: the check refuses it under its name.
    if (!text) Log::Warning(newest.string() + " cannot be read: " + why);
    // Runs before Ask returns, so the handler need not outlive the call; PauseCard passes a local
    // one.
    chosen(newest.filename().string(), text.value_or(std::string()));
    return true;
}

}  // namespace pizzeria
