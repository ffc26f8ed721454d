/*
 * Checks where AssetFiles finds the data folder and that files are then read from it. The tests
 * build small folder trees under a scratch root: one asks FindFrom about executables in different
 * places, the other names a folder in an environment variable and goes through Directory and
 * ReadText. The variable and the state behind AssetFiles outlast a test, so the test restores the
 * first and the fixture resets the second.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "toolkit/asset_files.h"

using namespace pizzeria;
namespace fs = std::filesystem;

namespace {
// A scratch folder of made-up trees: each case lays out the data folders it names and looks from its executable.
class AssetFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side, and the tests of one run, out
        // of each other's trees.
        root = fs::temp_directory_path() / ("pizzeria-assets-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
    }
    void TearDown() override {
        fs::remove_all(root);
        AssetFiles::Reset();
    }
    // The marker holds its own folder's path, so reading it back tells which folder was used.
    void DataFolder(const std::string& path) {
        fs::create_directories(root / path / "translations");
        std::ofstream(root / path / "translations" / "marker.txt") << path;
    }
    fs::path root;
};
}  // namespace

TEST_F(AssetFilesTest, TheDataFolderIsFoundFromWhereverTheExecutableIs) {
    struct Case {
        const char* name;
        std::vector<const char*> dataFolders;
        const char* executableFolder;
        const char* expected;  // relative to the root; empty when nothing is found
    } cases[] = {
        {"installed", {"usr/share/pizzeria"}, "usr/bin", "usr/share/pizzeria"},
        {"build tree: the link at its top", {"build/assets"}, "build/src/app", "build/assets"},
        {"build tree: tests one folder down", {"build/assets"}, "build/tests", "build/assets"},
        {"assets next to the executable", {"game/assets"}, "game", "game/assets"},
        {"an installed tree wins over a parent's assets", {"opt/usr/share/pizzeria", "opt/assets"}, "opt/usr/bin",
         "opt/usr/share/pizzeria"},
        {"the nearest parent wins", {"src/assets", "src/build/assets"}, "src/build/src/app", "src/build/assets"},
        {"a folder without translations is not data", {}, "empty/bin", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one root: without this, the second row's build/assets would still be
        // there for the third.
        fs::remove_all(root);
        for (const char* folder : c.dataFolders) DataFolder(folder);
        fs::create_directories(root / c.executableFolder);
        fs::create_directories(root / "empty/share/pizzeria");  // no translations inside: not a data folder
        const auto found = AssetFiles::FindFrom(root / c.executableFolder);
        if (*c.expected == '\0') {
            EXPECT_FALSE(found) << found.value_or("");
        } else {
            ASSERT_TRUE(found);
            // Both sides are resolved first, so that usr/bin/../share/pizzeria counts as
            // usr/share/pizzeria.
            EXPECT_EQ(fs::weakly_canonical(*found), fs::weakly_canonical(root / c.expected));
        }
    }
}

TEST_F(AssetFilesTest, TheSettingComesFirstAndTheFilesAreReadFromThere) {
    DataFolder("chosen");
    const char* before = std::getenv("PIZZERIA_ASSETS_DIR");
    // Copied because setenv may overwrite what getenv points to; from here on `before` only tells
    // whether the variable was set.
    const std::string saved = before ? before : "";
    ::setenv("PIZZERIA_ASSETS_DIR", (root / "chosen").c_str(), 1);
    AssetFiles::Reset();
    EXPECT_EQ(AssetFiles::Directory(), root / "chosen");
    EXPECT_EQ(AssetFiles::ReadText("translations/marker.txt"), "chosen");
    EXPECT_FALSE(AssetFiles::ReadText("translations/missing.txt"));
    // The checks above are EXPECT, not ASSERT, so a failed one still gets here.
    if (before) ::setenv("PIZZERIA_ASSETS_DIR", saved.c_str(), 1);
    else ::unsetenv("PIZZERIA_ASSETS_DIR");
}
