#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/net/url_opener.h"

namespace {
namespace fs = std::filesystem;

// A stand-in xdg-open first on the PATH: it writes the address it got and ends only once the test lets it
// (or after ten seconds), so an opener that waited for it would come back late and find it already gone.
class SystemUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pizzeria-opener-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir / "opened").string() << "\"\n"
               << "i=0; while [ ! -f \"" << (dir / "gate").string() << "\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n";
        script.close();
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        const char* old = std::getenv("PATH");
        path = old ? old : "";
        ::setenv("PATH", (dir.string() + ":" + path).c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", path.c_str(), 1);
        fs::remove_all(dir);
    }
    std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
    std::string path;
};

TEST_F(SystemUrlOpenerTest, StartsTheOpenerAndReapsItLaterWithoutWaiting) {
    platform::net::SystemUrlOpener opener;
    const std::string page = "https://store.example/details?id=pizzeria&hl=en";
    ASSERT_TRUE(opener.Open(page));
    EXPECT_EQ(opener.running(), 1u);  // still running: the call did not wait for it
    opener.Poll();
    EXPECT_EQ(opener.running(), 1u);
    std::ofstream(dir / "gate").put('1');
    for (int i = 0; i < 200 && opener.running() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        opener.Poll();
    }
    EXPECT_EQ(opener.running(), 0u);
    EXPECT_EQ(Read(dir / "opened"), page);  // the address reached it as one argument, untouched
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_EQ(opener.running(), 0u);
}

}  // namespace
