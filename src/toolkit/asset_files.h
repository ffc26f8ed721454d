#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace pizzeria {

// The game's data folder, the first of: PIZZERIA_ASSETS_DIR; the installed data folder beside the executable's
// (`../share/pizzeria` from `bin/`); an "assets" folder next to the executable or in one of its parent folders
// (every build tree links one at its top, and the source tree has its own).
class AssetFiles {
public:
    static std::filesystem::path Directory();
    // The folder found from an executable in `executableFolder`, without PIZZERIA_ASSETS_DIR; nothing when
    // no folder there holds the game's data.
    static std::optional<std::filesystem::path> FindFrom(const std::filesystem::path& executableFolder);
    // The text of a file under the data folder, or nothing when it cannot be read.
    static std::optional<std::string> ReadText(const std::string& relativePath);
    // Forgets the folder found, so the next call looks again (tests change the setting).
    static void Reset();
};

}  // namespace pizzeria
