/*
 * Drives the whole game through text scripts and checks the state it prints. A script runs line by
 * line in a HeadlessRunner, each dump command writes one JSON object to the output, and Dumps cuts
 * that output into values the tests compare by position. Adding or removing a dump in a script
 * therefore shifts the indexes used below it. A restart within a script shows what survives being
 * saved and loaded.
 */
#include "runner/headless_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "economy/player_save.h"

using namespace pizzeria;
using Json = nlohmann::ordered_json;

namespace {
// An object ends at a line that is nothing but "}", which relies on the inner braces being
// indented or followed by a comma. Text after the last such line is dropped.
std::vector<Json> Dumps(const std::string& text) {
    std::vector<Json> out;
    std::istringstream in(text);
    std::string chunk, line;
    while (std::getline(in, line)) {
        chunk += line + "\n";
        if (line == "}") {
            out.push_back(Json::parse(chunk));
            chunk.clear();
        }
    }
    return out;
}

// A whole session played by hand: a new game to its three managers, an hour away, the claim, a restart.
const char* kSession = R"(# a new game
repeat 5 tap chef 0; wait 14; tap elevator; wait 7; tap delivery; wait 8
manager chef 0
hire
repeat 30 wait 1; tap elevator; wait 7; tap delivery; wait 7
manager elevator
manager delivery   # ignored: the elevator manager's offer is open
hire
repeat 25 tap delivery; wait 10
manager delivery
hire
wait 30
dump
blur
away 3600
wait 5
focus
focus
dump
claim
wait 3
dump
restart
dump
)";
}  // namespace

TEST(HeadlessRunnerTest, ReplaysAWholeSessionToItsManagersAnHourAwayAndARestart) {
    HeadlessRunner runner({});
    std::ostringstream out;
    std::string error;
    std::istringstream script(kSession);
    ASSERT_TRUE(runner.Run(script, out, error)) << error;
    const auto dumps = Dumps(out.str());
    // In script order: after the three hires, on coming back, after the claim and after the
    // restart.
    ASSERT_EQ(dumps.size(), 4u);

    const Json& hired = dumps[0];
    EXPECT_TRUE(hired["floors"][0]["managerHired"].get<bool>());
    EXPECT_TRUE(hired["elevator"]["managerHired"].get<bool>());
    EXPECT_TRUE(hired["delivery"]["managerHired"].get<bool>());
    EXPECT_TRUE(hired["offline"]["unlocked"].get<bool>());
    EXPECT_EQ(hired["offline"]["rate"], "$0/s");  // 0.4 a second is shown cut to whole units
    EXPECT_EQ(hired["moneyText"], "$260");
    EXPECT_EQ(hired["floors"][1]["forSale"], true);
    EXPECT_EQ(hired["floors"][1]["priceText"], "$1K");

    const Json& back = dumps[1];
    EXPECT_TRUE(back["offline"]["windowOpen"].get<bool>());
    // rfind with position 0 tests for a prefix. The seconds that follow are left open, because the
    // waits around the hour add a few to it.
    EXPECT_EQ(back["offline"]["timeAway"].get<std::string>().rfind("1 <SIZE=28>HR</size> 0 <SIZE=28>MIN</size> ", 0), 0u);
    // 0.4 x 3600 = 1440, and the few extra seconds add only a unit or two, which three digits do
    // not show.
    EXPECT_EQ(back["offline"]["earned"], "$1.44K");  // 0.4 a second for an hour and a few seconds
    EXPECT_EQ(back["money"], hired["money"]);        // nothing is paid before the claim

    const Json& claimed = dumps[2];
    EXPECT_FALSE(claimed["offline"]["windowOpen"].get<bool>());
    // Compared with "greater than" because the extra seconds away and the work done after the
    // return come on top of the 1440.
    EXPECT_GT(claimed["money"].get<double>(), hired["money"].get<double>() + 1440);

    const Json& restarted = dumps[3];
    EXPECT_EQ(restarted["floors"].size(), claimed["floors"].size());
    // The saved records must come back exactly, unlike the money below, which is compared with a
    // tolerance.
    EXPECT_EQ(restarted["floors"][0]["record"], claimed["floors"][0]["record"]);
    EXPECT_EQ(restarted["elevator"]["record"], claimed["elevator"]["record"]);
    EXPECT_EQ(restarted["delivery"]["record"], claimed["delivery"]["record"]);
    EXPECT_TRUE(restarted["delivery"]["managerHired"].get<bool>());
    // The stored amount keeps fifteen significant digits.
    EXPECT_NEAR(restarted["money"].get<double>(), claimed["money"].get<double>(), 1e-9);
    EXPECT_EQ(restarted["moneyText"], claimed["moneyText"]);
}

TEST(HeadlessRunnerTest, LevelUpWindowsThroughTheScript) {
    HeadlessRunner runner({});
    std::ostringstream out;
    std::string error;
    std::istringstream script(R"(money 1000
open elevator
max elevator
dump
buy elevator
dump
open floor 0
levels 10
dump
)");
    ASSERT_TRUE(runner.Run(script, out, error)) << error;
    const auto dumps = Dumps(out.str());
    ASSERT_EQ(dumps.size(), 3u);
    const Json& preview = dumps[0]["windows"]["elevator"];
    EXPECT_TRUE(preview["open"].get<bool>());
    // With 1000 to spend, the largest purchase is two levels for 660.
    EXPECT_EQ(preview["count"], "x2");
    EXPECT_EQ(preview["price"], "660");
    EXPECT_EQ(preview["nextRate"], "211.24 s");
    // The window shows the price rounded; the amount really taken has a small tail, which the
    // exact comparison needs.
    EXPECT_EQ(dumps[1]["money"], 1000 - 660.0000008940697);
    // Two levels were bought, from level 1 to level 3.
    EXPECT_EQ(dumps[1]["elevator"]["record"]["CurrLevel"], 3);
    EXPECT_FALSE(dumps[1]["windows"]["elevator"]["open"].get<bool>());  // the next level is out of reach
    const Json& kitchen = dumps[2]["windows"]["kitchen"];
    EXPECT_TRUE(kitchen["open"].get<bool>());
    // Choosing ten levels is only a preview: nothing is bought, so the kitchen still shows level
    // 1.
    EXPECT_EQ(kitchen["level"], "LEVEL 1");
    EXPECT_EQ(kitchen["nextChefs"], "1");
}

// A manager hired while a level-up window is open, then the window's purchase: the hire and its price stay.
TEST(HeadlessRunnerTest, AManagerHiredWhileALevelUpWindowIsOpenSurvivesItsPurchaseAndARestart) {
    // The first three fields are script lines, run in this order with a hire after the second; the
    // last picks the worker to look at.
    struct Case {
        const char* open;
        const char* manager;
        const char* buy;
        const char* worker;  // in the dump
    };
    const Case cases[] = {
        {"open floor 0", "manager chef 0", "buy", "floor"},
        {"open elevator", "manager elevator", "buy elevator", "elevator"},
        {"open delivery", "manager delivery", "buy delivery", "delivery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worker);
        HeadlessRunner runner({});
        std::ostringstream out;
        std::string error;
        // The dumps come after the hire, after the purchase and after the restart. The money is
        // enough for both the manager and a level.
        std::istringstream script(std::string("money 1000\n") + c.open + "\n" + c.manager + "\nhire\ndump\n" + c.buy +
                                  "\ndump\nrestart\ndump\n");
        ASSERT_TRUE(runner.Run(script, out, error)) << error;
        const auto dumps = Dumps(out.str());
        ASSERT_EQ(dumps.size(), 3u);
        // Floors are an array, the other two workers are objects under their own names. The
        // explicit return type hands back a reference into the dump instead of a copy.
        auto worker = [&](const Json& d) -> const Json& {
            return std::string(c.worker) == "floor" ? d["floors"][0] : d[c.worker];
        };
        ASSERT_TRUE(worker(dumps[0])["managerHired"].get<bool>());
        EXPECT_LT(dumps[1]["money"].get<double>(), dumps[0]["money"].get<double>());  // the level was bought
        // The restarted game is held against the state right after the purchase, so a hire lost by
        // either the purchase or the save shows up here.
        for (const Json* d : {&dumps[1], &dumps[2]}) {
            EXPECT_TRUE(worker(*d)["managerHired"].get<bool>());
            EXPECT_EQ(worker(*d)["record"], worker(dumps[1])["record"]);
            // A restart reads the money back from its stored text, which may differ in the last
            // digits.
            EXPECT_NEAR((*d)["money"].get<double>(), dumps[1]["money"].get<double>(), 1e-9);
        }
        EXPECT_TRUE(worker(dumps[2])["record"]["BossIsUnlocked"].get<bool>());
    }
}

// Lines count from 1 and the run stops at the bad one with false and a message. A known command
// with an impossible argument fails the same way.
TEST(HeadlessRunnerTest, BadLinesAreReportedWithTheirNumber) {
    HeadlessRunner runner({});
    std::ostringstream out;
    std::string error;
    std::istringstream script("wait 1\nfly to the moon\n");
    EXPECT_FALSE(runner.Run(script, out, error));
    EXPECT_EQ(error, "line 2: unknown command 'fly'");
    // The same runner takes a second script after the failure, and the numbering starts over at 1.
    std::istringstream noFloor("buy-floor 9\n");
    EXPECT_FALSE(runner.Run(noFloor, out, error));
    EXPECT_EQ(error, "line 1: there is no floor 9");
}
