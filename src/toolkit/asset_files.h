#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace pizzeria {

// The game's data folder: PIZZERIA_ASSETS_DIR when set, else an "assets" folder next to the executable or in
// one of its parent folders (a build tree inside the source tree finds the source's assets).
class AssetFiles {
public:
    static std::filesystem::path Directory();
    // The text of a file under the data folder, or nothing when it cannot be read.
    static std::optional<std::string> ReadText(const std::string& relativePath);
    // Forgets the folder found, so the next call looks again (tests change the setting).
    static void Reset();
};

}  // namespace pizzeria
