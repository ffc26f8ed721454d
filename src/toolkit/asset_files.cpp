#include "toolkit/asset_files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/log.h"

namespace pizzeria {
namespace {
std::optional<std::filesystem::path> found;

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::filesystem::path Find() {
    if (const char* dir = std::getenv("PIZZERIA_ASSETS_DIR"); dir && *dir) return dir;
    std::error_code ec;
    for (auto folder = ExecutableFolder(); !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::is_directory(folder / "assets" / "translations", ec)) return folder / "assets";
        if (folder == folder.parent_path()) break;
    }
    platform::Log::Warning("no assets folder found next to the executable; set PIZZERIA_ASSETS_DIR");
    return "assets";
}
}  // namespace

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
