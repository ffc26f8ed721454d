#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "runner/headless_runner.h"

using namespace pizzeria;

// A scripted run compared with its saved state: any change to the game's rules or figures shows up here. After an
// intended change, rewrite the saved state with PIZZERIA_UPDATE_GOLDEN=1 and review the difference.
TEST(GoldenRunTest, FirstHourEndsInTheSavedState) {
    const std::string dir = PIZZERIA_TEST_DATA_DIR "/runner/golden/";
    std::ifstream script(dir + "first_hour.txt");
    ASSERT_TRUE(script) << "missing script";
    HeadlessRunner runner({});
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(runner.Run(script, out, error)) << error;
    const auto actual = nlohmann::ordered_json::parse(out.str());
    if (std::getenv("PIZZERIA_UPDATE_GOLDEN")) {
        std::ofstream(dir + "first_hour.json") << actual.dump(2) << "\n";
        GTEST_SKIP() << "saved state rewritten";
    }
    std::ifstream saved(dir + "first_hour.json");
    ASSERT_TRUE(saved) << "missing saved state";
    const auto expected = nlohmann::ordered_json::parse(saved);
    EXPECT_EQ(actual, expected) << nlohmann::ordered_json::diff(expected, actual).dump(2);
}
