/*
 * Walks the source tree beside the test data folder and reads each .h and .cpp file line by line.
 * The top folder of the file and the folder named in a quoted include are both looked up in
 * kLayers, and an include whose folder stands later in the list is collected, so a failure lists
 * them together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// The folders of src/ from the bottom up: a file may include its own folder and the folders before it.
const std::vector<std::string> kLayers{"platform", "frame",   "economy",       "audio",    "toolkit", "production",
                                       "menu",     "management_ui", "services", "game",    "scenes",  "runner", "app"};

TEST(IncludeLayers, EveryIncludeBetweenSourceFoldersPointsDown) {
    const fs::path src = fs::path(PIZZERIA_TEST_DATA_DIR).parent_path() / "src";
    const std::regex include(R"re(#include "([a-z_]+)/)re");
    std::vector<std::string> upward;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        // The first part of the path below src/, so audio/music.h gives audio. A file lying
        // directly in src/ gives its own name, which fails the next assertion.
        const std::string folder = fs::relative(entry.path(), src).begin()->string();
        const auto own = std::find(kLayers.begin(), kLayers.end(), folder);
        ASSERT_NE(own, kLayers.end()) << "src/" << folder << " has no place in the layer list";
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const auto target = std::find(kLayers.begin(), kLayers.end(), m[1].str());
            if (target == kLayers.end()) continue;  // not a source folder (the embedded server's headers)
            // Both iterators point into kLayers, so > compares places: economy (2) including menu
            // (6) is reported, including frame (1) is not.
            if (target > own) upward.push_back(fs::relative(entry.path(), src).string() + ": " + line);
        }
    }
    // A walk that met hardly any files would leave upward empty and pass.
    EXPECT_GT(files, 100);
    EXPECT_TRUE(upward.empty()) << "includes that point up:\n" << [&] {
        std::string all;
        for (const auto& u : upward) all += "  " + u + "\n";
        return all;
    }();
}

}  // namespace
