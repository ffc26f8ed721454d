#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "economy/display_settings.h"
#include "frame/game_seams.h"
#include "game/pause_card.h"
#include "runner/headless_runner.h"
#include "production/kitchen.h"
#include "scenes/game_scene.h"
#include "support/contrast_check.h"
#include "support/game_layout_check.h"
#include "support/game_layout_extra_checks.h"
#include "toolkit/camera_movement.h"

namespace pizzeria::test {
namespace {


// The layout check over the game scene as the app builds it, played by the runner: every state a floor goes
// through (for sale, bought, busy with piles, managed, boosting, recharging), the elevator and the delivery on
// their rounds, the view at the street and at every floor, after a purchase and at the top of the tower, and
// every window in six languages, on each checked shape of screen (upright, sideways, twice as wide as high and
// its upright twin, and both ways at large text). On a wide one each window and the view at the street are measured on the same screen
// turned upright as well: no text is drawn smaller there.
class GameLayout : public ::testing::TestWithParam<CheckedShape> {
protected:
    void SetUp() override {
        GameSeams::Reset();
        const bool landscape = GetParam().wide();
        check = std::make_unique<LayoutCheck>(GetParam().size);
        contrast = std::make_unique<ContrastCheck>(check->screen());
        ASSERT_TRUE(check->hasFont()) << "the layout check measures with the game's font, and none was found";
        game = std::make_unique<GameLayoutCheck>(*check);
        // On a wide screen each window is measured on the same screen turned upright as well.
        if (landscape) {
            upright = std::make_unique<LayoutCheck>(GetParam().upright());
            uprightGame = std::make_unique<GameLayoutCheck>(*upright);
        }
        runner = std::make_unique<HeadlessRunner>(HeadlessRunner::Options{});
        if (GetParam().largeText) {
            world().preferences().SetLasting(DisplaySettings::TEXT_SIZE_KEY, 1);
            Do("restart\n");
        }
        check->LayOut(world());
    }
    void TearDown() override {
        std::cout << check->SmallestReport();
        runner.reset();
        uprightGame.reset();
        upright.reset();
        game.reset();
        contrast.reset();
        check.reset();
        GameSeams::Reset();
        platform::render::TextScale::factor = 1;  // the process's; later tests start from the game's own size
        for (const std::string& f : log.faults()) ADD_FAILURE() << f;
    }
    platform::World& world() { return runner->world(); }
    void Do(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out;
        std::string error;
        ASSERT_TRUE(runner->Run(in, out, error)) << error;
    }
    CameraMovement& Camera() { return *world().FindObjectOfType<CameraMovement>(); }
    std::string Where(const std::string& what) const { return std::string(GetParam().name) + ", " + what; }

    // The checks of their own: sale pops, label plates under figures, the first chef's hand.
    void CheckExtras(const std::string& where) {
        log.Add(SalePopFaults(*check, world(), where));
        log.Add(PlatesUnderFigures(*check, world(), where));
        log.Add(FirstTapHintFaults(*check, world(), where));
    }
    // The view now, and with the camera at each floor of the tower in turn (then back where it was).
    void CheckViews(const std::string& what) {
        LayoutCheck::Sizes uprightSizes;
        if (upright) {  // the interface's texts, as on the same screen upright
            upright->LayOut(world());
            upright->Check(world(), "upright");
            uprightSizes = upright->lastSizes();
        }
        check->LayOut(world());
        log.Add(game->Check(world(), Where(what + ", at the street")));
        if (upright) log.Add(check->NotSmallerThan(uprightSizes, upright->floor(), Where(what + ", at the street")));
        log.Add(contrast->Check(world(), Where(what + ", at the street")));
        CheckExtras(Where(what + ", at the street"));
        const float y = Camera().transform().position().y;
        for (Kitchen* floor : runner->Floors()) {
            auto p = Camera().transform().position();
            Camera().transform().SetPosition({p.x, floor->transform().position().y, p.z});
            Camera().Clamp();
            check->renderer().Render(world());
            LayoutCheck::Options all;
            log.Add(game->Check(world(), Where(what + ", at floor " + std::to_string(floor->kitchenIndex)), all, false));
            log.Add(PlatesUnderFigures(*check, world(), Where(what + ", at floor " + std::to_string(floor->kitchenIndex))));
            // The labels' contrast at every height of the view, once for each moment played.
            if (!contrastSeen.contains(what))
                log.Add(contrast->Check(world(), Where(what + ", at floor " + std::to_string(floor->kitchenIndex))));
        }
        contrastSeen.insert(what);
        auto p = Camera().transform().position();
        Camera().transform().SetPosition({p.x, y, p.z});
        Camera().Clamp();
    }
    // Plays on, checking the view every `step` game seconds.
    void CheckWhilePlaying(const std::string& what, double seconds, double step) {
        for (double t = 0; t < seconds; t += step) {
            runner->Advance(step);
            CheckViews(what);
        }
    }
    void CheckWindow(const std::string& window, const std::string& what) {
        runner->Advance(0.5);
        LayoutCheck::Options only;
        only.only = window;
        LayoutCheck::Sizes uprightSizes;
        if (upright) {
            upright->LayOut(world());
            uprightGame->Check(world(), "upright", only);  // its faults are the upright shape's test's
            uprightSizes = upright->lastSizes();
        }
        check->LayOut(world());
        log.Add(game->Check(world(), Where(what + ", " + window), only));
        if (upright) log.Add(check->NotSmallerThan(uprightSizes, upright->floor(), Where(what + ", " + window)));
        log.Add(contrast->Check(world(), Where(what + ", " + window)));
    }

    std::unique_ptr<LayoutCheck> check;
    std::unique_ptr<ContrastCheck> contrast;
    std::set<std::string> contrastSeen;  // moments whose views' contrast was measured
    std::unique_ptr<GameLayoutCheck> game;
    std::unique_ptr<LayoutCheck> upright;  // the same screen turned upright, on a wide screen
    std::unique_ptr<GameLayoutCheck> uprightGame;
    std::unique_ptr<HeadlessRunner> runner;
    FaultLog log;
};

TEST_P(GameLayout, EveryFloorStateAtEveryHeightOfTheView) {
    CheckViews("a new game");
    Do("tap chef 0\n");
    CheckWhilePlaying("the first pizza", 16, 0.5);
    Do("tap elevator\n");
    CheckWhilePlaying("the elevator's round", 8, 0.25);
    Do("tap delivery\n");
    CheckWhilePlaying("the delivery's round", 9, 0.25);

    // Two busy floors with managers and big piles, the elevator and the delivery loaded.
    Do("money 1e6\nbuy-floor 1\nmanager chef 0\nhire\nmanager chef 1\nhire\nopen floor 0\nlevels 50\nbuy\nclose\n");
    CheckWhilePlaying("floors bought and managed", 20, 0.25);
    // The golden pizza offered over a tower with a floor on sale above two, back at the street.
    Do("money 6e10\nscroll -100\nwait 1\n");
    CheckViews("the golden pizza offered");
    Do("money 1e6\nmanager elevator\nhire\nmanager delivery\nhire\nboost elevator\nboost delivery\nboost chef 0\n");
    CheckWhilePlaying("every manager boosting", 10, 0.5);
    Do("wait 25\n");
    CheckWhilePlaying("the boosts recharging", 6, 1);

    // A purchase: the next offer comes into view.
    Do("money 1e12\nbuy-floor 2\nwait 1\n");
    CheckViews("floor 2 just bought");
    Do("buy-floor 3\nbuy-floor 4\nbuy-floor 5\nwait 1\nscroll 100\n");
    CheckViews("six floors, at the top");
}

TEST_P(GameLayout, EveryWindowInEveryLanguage) {
    // As long as "~/.local/share/pizzeria/exports/", the folder the card shows a player.
    const auto scratch = std::filesystem::temp_directory_path() / ("pizzeria-" + std::to_string(::getpid()));
    const auto exports = scratch / "share/exports";
    // A brand-new game in each language: the first chef's hand and its line.
    for (const CheckedLanguage& l : kLanguages) {
        world().preferences().DeleteAll();  // a fresh install set to the language
        world().preferences().SetInt("Lang", l.code);
        if (GetParam().largeText) world().preferences().SetLasting(DisplaySettings::TEXT_SIZE_KEY, 1);
        Do("restart\nwait 1\n");
        ASSERT_TRUE(IsShown(FindSceneObject(world(), "Floor 0/Chef/TapLine"))) << l.name;
        CheckViews(std::string(l.name) + ", a new game");
        // Rich enough for the golden pizza before the first tap: its offer stands beside the hint.
        Do("money 6e10\nwait 1\n");
        CheckViews(std::string(l.name) + ", a new game, the golden pizza offered");
        // Its card open (docked on a wide screen, the tower moved beside it): the hint is not under the interface.
        Do("press HUD/GoldenPizza\nwait 1\n");
        check->LayOut(world());
        CheckExtras(Where(std::string(l.name) + ", a new game, the golden pizza card open"));
        Do("press GoldenPizzaCard/Cancel\nwait 1\n");
    }
    Do("money 1e6\nmanager chef 0\nhire\nmanager elevator\nhire\nmanager delivery\nhire\nbuy-floor 1\nwait 2\n");
    for (const CheckedLanguage& l : kLanguages) {
        world().preferences().SetInt("Lang", l.code);
        // A new run in the language; the welcome-back window of the restart is claimed first.
        Do("restart\nwait 1\nclaim\nwait 1\nmoney 2e6\n");
        const std::string in = l.name;
        CheckViews(in + ", the game");
        Do("open floor 0\n");
        CheckWindow("KitckenWindow", in);
        Do("max\n");
        CheckWindow("KitckenWindow", in + ", the maximum chosen");
        Do("close\nopen elevator\n");
        CheckWindow("ElevatorWindow", in);
        Do("close elevator\nopen delivery\n");
        CheckWindow("DeliveryWindow", in);
        Do("close delivery\nwait 1\nmanager chef 1\n");
        CheckWindow("HiringWindow", in);
        Do("cancel\nwait 1\nblur\naway 95000\nfocus\n");
        CheckWindow("OfflineEarnings/Window", in);
        Do("claim\nwait 1\nmoney 6e10\npress HUD/GoldenPizza\n");
        CheckWindow("GoldenPizzaCard", in);
        Do("press GoldenPizzaCard/Cancel\nwait 1\nmoney 2e6\nback\n");
        CheckWindow("PauseCard", in);
        // An export from a save in memory fails; one to a folder as long as a player's goes through.
        Do("press PauseCard/Export\n");
        CheckWindow("PauseCard", in + ", a failed export");
        PauseCard::exportFolder = exports;
        Do("press PauseCard/Export\n");
        CheckWindow("PauseCard", in + ", a save exported");
        // The import of that export asks first; a file the game cannot use is refused on the card.
        Do("press PauseCard/Import\n");
        CheckWindow("ImportCard", in);
        Do("press ImportCard/Cancel\n");
        const auto broken = exports / "pizzeria-save-9999-12-31T23-59-59.json";
        std::ofstream(broken) << "{\"format\": \"pizzeria-save\"";
        std::filesystem::last_write_time(broken, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
        Do("press PauseCard/Import\n");
        std::filesystem::remove(broken);
        PauseCard::exportFolder.clear();
        CheckWindow("PauseCard", in + ", a file refused");
        Do("press PauseCard/Statistics\n");
        CheckWindow("StatisticsCard", in);
        Do("back\npress PauseCard/Display\n");
        CheckWindow("DisplayCard", in);
        Do("back\nback\nwait 1\n");
    }
    std::filesystem::remove_all(scratch);
}

// The statistics card after a short game: its values are no longer those it was built with, and each row's
// name keeps clear of its value wherever the screen's layout put the row.
TEST_P(GameLayout, TheStatisticsCardAfterAShortGame) {
    Do("repeat 2 tap chef 0; wait 14; tap elevator; wait 7; tap delivery; wait 8\n"
       "money 3000\nmanager chef 0\nhire\nboost chef 0\nwait 5\nback\nwait 1\npress PauseCard/Statistics\n");
    CheckWindow("StatisticsCard", "after a short game");
}

INSTANTIATE_TEST_SUITE_P(EveryShape, GameLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<CheckedShape>& shape) { return shape.param.name; });

}  // namespace
}  // namespace pizzeria::test

namespace pizzeria::test {
namespace {

// A window resized to other shapes: at the street, with the managers hired (the offline
// earnings box shows) and a floor on sale, the interface still covers no button and no label of the tower.
TEST(GameLayoutAfterAResize, TheInterfaceCoversNothingOfTheTowerAtTheStreet) {
    GameSeams::Reset();
    HeadlessRunner runner(HeadlessRunner::Options{});
    FaultLog log;
    std::istringstream script(
        "money 1e6\nmanager chef 0\nhire\nmanager elevator\nhire\nmanager delivery\nhire\nbuy-floor 1\nwait 12\n");
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(runner.Run(script, out, error)) << error;
    // Squat tall windows too (540x800, 600x800), whose view shows no less height than the street and a clear
    // top band want; and screens twice as wide as high, and their upright twins.
    const platform::Vec2 shapes[] = {{720, 900}, {900, 700}, {1280, 720}, {720, 1280}, {480, 960},
                                     {540, 800}, {600, 800}, {1170, 540}, {540, 1170}, {2340, 1080}, {1080, 2340}};
    for (const platform::Vec2 shape : shapes) {
        LayoutCheck check(shape);
        ASSERT_TRUE(check.hasFont());
        GameLayoutCheck game(check);
        check.LayOut(runner.world());
        std::istringstream street("scroll -100\nwait 1\n");
        ASSERT_TRUE(runner.Run(street, out, error)) << error;
        check.LayOut(runner.world());
        log.Add(game.Check(runner.world(), std::to_string(int(shape.x)) + "x" + std::to_string(int(shape.y)) + ", at the street"));
    }
    for (const std::string& f : log.faults()) ADD_FAILURE() << f;
    GameSeams::Reset();
}

}  // namespace
}  // namespace pizzeria::test
