// A session played through the headless runner (the real game scene, real taps): the statistics it leaves
// are what it did, across a restart and a golden pizza.
#include <gtest/gtest.h>

#include <sstream>

#include "economy/display_settings.h"
#include "economy/statistics.h"
#include "frame/price_text.h"
#include "game/statistics_card.h"
#include "platform/date_time.h"
#include "production/golden_pizza.h"
#include "runner/headless_runner.h"
#include "scenes/art/feedback_art.h"
#include "toolkit/camera_movement.h"

using namespace pizzeria;

namespace {
// The four counts are running totals expected once the script has run, not what that step alone
// adds. The managers figure, for example, stays at 3 through both restarts and the golden pizza.
struct Step {
    const char* script;
    int floors, managers, boosts, goldenPizzas;
    bool earnedSinceStep;  // this game's earnings grew in this step
};

// Feeds the script to the runner as a stream and drops whatever the runner prints; only the error
// text reaches the test's output. A failed ASSERT here returns from Play alone, so the calling
// test carries on with its next line.
void Play(HeadlessRunner& runner, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(runner.Run(in, out, error)) << error;
}
}  // namespace

TEST(StatisticsJourney, FiguresFollowWhatTheSessionDid) {
    // One runner serves every step, so each script starts from the state the one before it left.
    HeadlessRunner runner({});
    // The last step buys floor 1 a second time after the golden pizza, and the figure goes from 1
    // to 2: it counts purchases over the whole save, not floors now standing.
    const Step steps[] = {
        {"repeat 3 tap chef 0; wait 14; tap elevator; wait 7; tap delivery; wait 8\n", 0, 0, 0, 0, true},
        {"money 2000\nbuy-floor 1\nmanager chef 0\nhire\n", 1, 1, 0, 0, true},
        {"money 20000\nmanager elevator\nhire\nmanager delivery\nhire\n", 1, 3, 0, 0, true},
        {"boost chef 0\nboost elevator\nwait 20\n", 1, 3, 2, 0, true},
        {"restart\nboost delivery\nwait 5\n", 1, 3, 3, 0, false},
        {"money 60000000000\ngolden\nplay\nwait 2\n", 1, 3, 3, 1, false},
        {"restart\nmoney 5000\nbuy-floor 1\n", 2, 3, 3, 1, true},
    };
    Statistics::Figures before;
    int waited = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.script);
        const double seconds = runner.gameSeconds();
        Play(runner, step.script);
        // Each step's game time is cut to whole seconds before it is added, so the sum can fall
        // slightly short of the time really run.
        waited += int(runner.gameSeconds() - seconds);
        const Statistics::Figures f = Statistics::Read();
        EXPECT_EQ(f.floorsBought, step.floors);
        EXPECT_EQ(f.managersHired, step.managers);
        EXPECT_EQ(f.boostsUsed, step.boosts);
        EXPECT_EQ(GoldenPizza::GetPizzaCount(), step.goldenPizzas);
        // Comparing the two bools checks both directions: a step marked false fails if the
        // earnings grew. The golden pizza step is false although its script adds 60000000000,
        // because the figure starts again within it.
        EXPECT_EQ(f.gameEarned > before.gameEarned, step.earnedSinceStep) << f.gameEarned;
        EXPECT_GE(f.totalEarned, f.gameEarned);
        EXPECT_GE(f.totalEarned, before.totalEarned);
        // Play time counts the seconds in focus, one a second, whatever the scene (a restart or the menu
        // in between loses at most the second under way).
        EXPECT_LE(f.playTime, waited);
        // Both sides are totals since the first step, so the 6 seconds of slack cover the whole
        // session and do not renew with each step.
        EXPECT_GE(f.playTime, waited - 3 * 2);
        before = f;
    }
    const Statistics::Figures f = Statistics::Read();
    // The money lines count as earned: 60000000000 plus the smaller sums before it puts the
    // lifetime total above 6e10, while this game's figure holds only what came after the golden
    // pizza, 5000 and some sales.
    EXPECT_GT(f.totalEarned, 6e10);
    EXPECT_LT(f.gameEarned, 1e4) << "a golden pizza starts this game's earnings again";
    EXPECT_GT(f.bestIncome, 0);
    EXPECT_TRUE(platform::DateTime::ParseIso(f.lastGoldenPizza));
    std::vector<std::string> reached;
    for (const auto& [id, date] : f.milestones) reached.push_back(id);
    // The comparison depends on order, and the ids stand in the order the steps reach them: the
    // manager in the second step, two boosts in the fourth, the third boost in the fifth, the last
    // two in the sixth.
    EXPECT_EQ(reached, (std::vector<std::string>{"first_manager", "first_chef_boost", "first_elevator_boost",
                                                 "first_delivery_boost", "billion", "golden_pizza"}));
}

TEST(StatisticsJourney, StoredFiguresTheGameWouldNotWriteAreKeptAsideOnLoad) {
    using Value = platform::PreferenceStore::Value;
    // Each value breaks a different rule: text for a number, a negative count, an amount that is
    // not finite, a date that does not parse. The last mixes a well-formed milestone with a bad
    // entry, and the whole string is expected aside, not just the bad part.
    const std::pair<const char*, Value> bad[] = {
        {Statistics::PLAY_TIME_KEY, Value(std::string("an hour"))},
        {Statistics::FLOORS_BOUGHT_KEY, Value(-1)},
        {Statistics::TOTAL_EARNED_KEY, Value(std::string("inf"))},
        {Statistics::LAST_GOLDEN_PIZZA_KEY, Value(std::string("yesterday"))},
        {Statistics::MILESTONES_KEY, Value(std::string(R"({"first_manager":"2026-01-01T00:00:00+00:00","moon":"x"})"))},
    };
    for (const auto& [key, value] : bad) {
        SCOPED_TRACE(key);
        // A new runner for each key keeps one bad value from affecting the next case.
        HeadlessRunner runner({});
        runner.world().preferences().SetLasting(key, value);
        Play(runner, "manager chef 0\nmoney 100\nhire\n");
        const Statistics::Figures f = Statistics::Read();
        EXPECT_EQ(f.managersHired, 1);
        const auto& lasting = runner.world().preferences().lastingValues();
        // Must stay an ASSERT: the at() below throws when the key is missing.
        ASSERT_TRUE(lasting.count(std::string(key) + ".unreadable"));
        EXPECT_EQ(lasting.at(std::string(key) + ".unreadable"), value);
    }
}

TEST(DisplaySettingsJourney, ReducedMotionBuysAFloorWithoutBurstOrGlide) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        HeadlessRunner runner({});
        // The setting is stored after the runner is built, so the script below opens with a
        // restart before anything is measured.
        runner.world().preferences().SetLasting(DisplaySettings::REDUCED_MOTION_KEY, reduced ? 1 : 0);
        Play(runner, "restart\nmoney 1e6\nwait 1\n");
        // Fetched after the restart and kept for the two scripts that follow, neither of which
        // restarts the scene.
        auto* cam = runner.world().FindObjectOfType<CameraMovement>();
        ASSERT_NE(cam, nullptr);
        const float before = cam->transform().position().y;
        Play(runner, "buy-floor 1\n");  // the cover's button, pressed as a finger presses it, and one frame
        EXPECT_EQ(runner.world().FindObjectOfType<art::BurstArt>() != nullptr, !reduced);
        const float afterOneFrame = cam->transform().position().y;
        Play(runner, "wait 2\n");
        const float settled = cam->transform().position().y;
        EXPECT_GT(settled, before) << "the next offer is brought into view either way";
        // Exact equality is meant: with reduced motion the camera may not move at all between the
        // first frame and two seconds later.
        if (reduced) EXPECT_EQ(afterOneFrame, settled) << "there at once";
        else EXPECT_LT(afterOneFrame, settled) << "on its way";
    }
    DisplaySettings::reducedMotion = false;  // the setting is the process's; later tests start from the default
}

TEST(StatisticsJourney, TheCardFromThePauseCardShowsTheFiguresInTheChosenNotation) {
    HeadlessRunner runner({});
    Play(runner, "money 2000\nbuy-floor 1\nmanager chef 0\nhire\nboost chef 0\nmoney 2e15\nwait 1\n"
                 "back\npress PauseCard/Statistics\nwait 1\n");
    StatisticsCard* card = StatisticsCard::Instance.get();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isOpen);
    // Reads the labels anew at each call, so the same lambda shows the amounts before and after
    // the notation changes. A missing label gives an empty string and keeps the later positions in
    // place.
    auto shown = [&] {
        std::vector<std::string> texts;
        for (Text* t : card->valueTexts) texts.push_back(t ? t->text : "");
        return texts;
    };
    const auto suffix = shown();
    // Stops the test before the fixed positions below, up to 8, could run past the end.
    ASSERT_EQ(suffix.size(), 9u);
    EXPECT_EQ(suffix[0], "$2aa");  // the two "money" lines and what was sold meanwhile, cut to two decimals
    // One floor, one manager and one boost give the three ones; with no golden pizza made, the
    // later figures read 0 and a dash.
    EXPECT_EQ(suffix[3], "1");
    EXPECT_EQ(suffix[4], "1");
    EXPECT_EQ(suffix[5], "1");
    EXPECT_EQ(suffix[6], "0");
    EXPECT_EQ(suffix[8], "-");
    EXPECT_NE(card->milestonesText->text.find("First manager"), std::string::npos) << card->milestonesText->text;
    EXPECT_NE(card->milestonesText->text.find("A billion earned"), std::string::npos);
    // The notation chosen on the display card reaches the card's amounts; back closes one card at a time.
    Play(runner, "back\npress PauseCard/Display\npress DisplayCard/Notation\nback\npress PauseCard/Statistics\nwait 1\n");
    EXPECT_EQ(shown()[0], "$2e15");
    // The first back closes the statistics card, the next the display card and the last the pause
    // card. The two presses also return the notation to its default.
    Play(runner, "back\npress PauseCard/Display\npress DisplayCard/Notation\npress DisplayCard/Notation\nback\nback\n");
    EXPECT_FALSE(card->isOpen);
    EXPECT_EQ(PriceText::notation, Notation::Suffix) << "three presses come round to the default";
}
