// The game scene's picture from the command line is in the player's language, as the window is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/screenshot.h"
#include "frame/game_seams.h"

using namespace pizzeria;
namespace fs = std::filesystem;

namespace {
class GameScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("pizzeria-shot-" + std::to_string(getpid()));
        fs::create_directories(root);
        std::ofstream(root / "pause.txt") << "back\nwait 1\n";
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    }
    void TearDown() override {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
        GameSeams::systemLanguage = nullptr;  // the next test starts without a device language
        fs::remove_all(root);
    }
    // The pause card's picture on a device set to `locale`.
    std::string PauseCardPicture(const std::string& locale) {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(name);
        ::setenv("LANG", locale.c_str(), 1);
        GameSeams::systemLanguage = nullptr;  // as at a start of the program
        AppOptions o;
        o.scene = "GameScene";
        o.script = (root / "pause.txt").string();
        o.screenshot = (root / (locale + ".png")).string();
        EXPECT_EQ(TakeScreenshot(o), 0);
        std::ifstream in(o.screenshot, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path root;
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(GameScreenshot, FollowsTheDeviceLanguage) {
    const std::string english = PauseCardPicture("en_US.UTF-8");
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(PauseCardPicture("en_GB.UTF-8"), english);  // the same game, drawn the same
    EXPECT_NE(PauseCardPicture("fr_FR.UTF-8"), english);  // "Pause", "Reprendre", ...
}
}  // namespace
