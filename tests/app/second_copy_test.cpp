// A second copy of the game on a save already in use tells the player in a box, not only on a terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/app_main.h"
#include "platform/instance_lock.h"
#include "platform/sdl/message_box.h"

namespace fs = std::filesystem;

TEST(SecondCopy, OnASaveInUseShowsTheAlreadyRunningMessageInABoxAndLeavesTheSaveAlone) {
    const fs::path dir = fs::temp_directory_path() / ("pizzeria-second-copy-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string title, text;
    platform::sdl::SetMessageBoxForTesting([&](const std::string& t, const std::string& m) { title = t, text = m; });
    {
        platform::InstanceLock first;
        ASSERT_TRUE(first.Acquire(dir));
        pizzeria::AppOptions options;
        options.dataDir = dir.string();
        EXPECT_EQ(pizzeria::RunDesktop(options), 1);
    }
    platform::sdl::SetMessageBoxForTesting(nullptr);
    EXPECT_EQ(title, "Pizzeria");
    EXPECT_EQ(text, "Pizzeria is already running with the save in " + dir.string());
    EXPECT_FALSE(fs::exists(dir / "preferences.sqlite3"));
    fs::remove_all(dir);
}
