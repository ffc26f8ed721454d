/*
 * Finds the game's data folder on first use and reads text files below it. The folder is kept in
 * found until Reset, so a changed environment variable has no effect before that. Directory gives
 * a path even when the search fails, so a missing folder shows up only as failed reads.
 */
#include "toolkit/asset_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/log.h"

#ifndef PIZZERIA_INSTALLED_ASSETS
#define PIZZERIA_INSTALLED_ASSETS "../share/pizzeria"
#endif

namespace pizzeria {
namespace {
std::optional<std::filesystem::path> found;

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

// A data folder holds at least the translation tables.
bool HoldsAssets(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder / "translations", ec);
}

std::filesystem::path Find() {
    // Taken without checking its contents; an empty value counts as unset.
    if (const char* dir = std::getenv("PIZZERIA_ASSETS_DIR"); dir && *dir) return dir;
    if (auto folder = AssetFiles::FindFrom(ExecutableFolder())) return *folder;
    platform::Log::Warning("no assets folder found next to the executable; set PIZZERIA_ASSETS_DIR");
    return "assets";
}
}  // namespace

std::optional<std::filesystem::path> AssetFiles::FindFrom(const std::filesystem::path& executableFolder) {
    // From /opt/game/bin the default gives /opt/game/share/pizzeria. An absolute setting replaces
    // the executable's folder altogether.
    const auto installed = (executableFolder / PIZZERIA_INSTALLED_ASSETS).lexically_normal();
    if (HoldsAssets(installed)) return installed;
    for (auto folder = executableFolder; !folder.empty(); folder = folder.parent_path()) {
        if (HoldsAssets(folder / "assets")) return folder / "assets";
        // The root is its own parent, so without this the climb would never end.
        if (folder == folder.parent_path()) break;
    }
    return std::nullopt;
}

std::filesystem::path AssetFiles::Directory() {
    if (!found) found = Find();
    return *found;
}

std::optional<std::string> AssetFiles::ReadText(const std::string& relativePath) {
    std::ifstream in(Directory() / relativePath, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void AssetFiles::Reset() { found.reset(); }

}  // namespace pizzeria
