// The game scene drawn frame after frame as the window draws it (only what changed redrawn, still art kept
// in world space and copied where the view puts it, figures copied from the sprite of their pose, storeys off
// screen passed over) must show the pixels that each frame drawn whole, from nothing, with nothing left out
// shows: at rest, while the view scrolls and flings (the whole world kept and moved as one picture), as it
// pauses and comes to rest, and while windows grow open and shrink away (each moved as one picture), on a tall
// screen and on a wide one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "frame/game_seams.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/offscreen_target.h"
#include "runner/headless_runner.h"
#include "support/automated_tower.h"
#include "support/picture_patches.h"
#include "support/view_steps.h"
#include "toolkit/camera_movement.h"

namespace pizzeria {
namespace {
using namespace platform;

// What the view and the player do before a run of frames.
struct Step {
    std::string command;
    float unitsPerFrame;  // the view moved before each frame
    int frames;
    bool everyFrame = false;  // each frame compared, not only now and then
};

// Plays the steps over a tower taller than the screen on a screen of `width` x `height` pixels, comparing each
// frame drawn as the window draws it (only what changed) with the frame drawn whole from nothing.
void PlayAndCompare(int width, int height, const std::vector<Step>& steps) {
    GameSeams::Reset();
    {
        HeadlessRunner runner(HeadlessRunner::Options{});
        // Almost every stage running by itself: chefs walk, cook and carry, the cabin rides, the scooter comes
        // and goes; the two top chefs doze, waiting for a tap.
        BuildAutomatedTower(runner);
        for (const char* who : {"elevator", "delivery"}) {
            Exec(runner, std::string("manager ") + who);
            Exec(runner, "hire");
        }
        sdl::OffscreenTarget target(width, height);
        ASSERT_TRUE(target.ok());
        render::TextMetrics::SetActive(&target.device().metrics());
        render::SceneRenderer renderer(target.device());
        // Each frame drawn whole from nothing, with nothing left out, against the one drawn as the window draws.
        int frame = 0;
        auto compare = [&] {
            render::RenderSettings everything;
            everything.cullBranches = false;
            sdl::OffscreenTarget fresh(width, height);
            render::SceneRenderer(fresh.device(), everything).Render(runner.world());
            int at = 0;
            const int patches = DifferentPatches(target.Capture(), fresh.Capture(), at);
            EXPECT_EQ(patches, 0) << width << "x" << height << ", frame " << frame << ", first at pixel (" << at % width << ", "
                                  << at / width << ")";
            // PIZZERIA_TEST_PICTURES=DIR keeps both pictures of a frame that differs, to look at.
            if (patches > 0 && std::getenv("PIZZERIA_TEST_PICTURES")) {
                const std::string dir = std::getenv("PIZZERIA_TEST_PICTURES");
                target.SavePng(dir + "/kept_" + std::to_string(frame) + ".png");
                fresh.SavePng(dir + "/whole_" + std::to_string(frame) + ".png");
            }
        };
        for (const Step& step : steps) {
            if (!step.command.empty()) Exec(runner, step.command);
            for (int i = 0; i < step.frames; ++i, ++frame) {
                // Found again each frame: a choice that builds the scene again makes a new view.
                auto* cam = runner.world().FindObjectOfType<CameraMovement>();
                ASSERT_NE(cam, nullptr);
                MoveView(*cam, step.unitsPerFrame);
                runner.world().Frame(1.0f / 60);
                renderer.Render(runner.world());
                target.device().Present();
                // While it moves, and while it rests before the kept world gives way to the still scenery.
                if (step.everyFrame || i % 10 == 5 || (step.unitsPerFrame == 0 && i == 1)) compare();
            }
            compare();
        }
        render::TextMetrics::SetActive(nullptr);
    }
    GameSeams::Reset();
}
}  // namespace

TEST(GameSceneFrames, DrawingOnlyWhatShowsGivesThePixelsOfDrawingEverything) {
    // Up at the top, down the tower a few storeys at a time to the street, and back up; then dragged down
    // and flung up and down, compared while the view moves; windows slide in and out over the tower, one
    // while a boost runs and the view moves under it. The last steps compare every frame: a scroll and a
    // fling, and windows growing open and shrinking away (at rest and over a moving view) with a boost running.
    PlayAndCompare(540, 960, {{"", 0, 40},           {"scroll -4", 0, 40},      {"scroll -4", 0, 40},     {"scroll -6", 0, 40},
                              {"scroll -100", 0, 40}, {"scroll 3", 0, 40},       {"scroll 7", 0, 40},      {"scroll 12", 0, 40},
                              {"", -1.13f, 40},       {"", 3.07f, 20},           {"", -3.07f, 20},         {"", 0, 20},
                              {"", 1.13f, 12},        {"", 0, 3},                {"", 1.13f, 12},          {"", 0, 30},
                              {"open elevator", 0, 40}, {"close elevator", 0, 40}, {"boost chef 2", 0, 5},   {"open floor 2", 1.13f, 30},
                              {"close floor", 0, 40},  {"manager chef 12", 0, 30}, {"cancel", -1.13f, 30}, {"", 0, 20},
                              {"", 1.13f, 12, true},  {"", -3.07f, 8, true},     {"boost chef 3", 0, 3},
                              {"open elevator", 0, 20, true},  {"close elevator", 0, 16, true},
                              {"open floor 3", -1.13f, 20, true}, {"close floor", 3.07f, 16, true},
                              {"manager chef 13", 0, 20, true},   {"cancel", 0, 16, true},     {"", 0, 3, true}});
}

// The still scenery's pictures hold what they are painted from: a storey bought while the view is down at the
// street (the view glides up to it), then one bought while it shows, each scrolled away from and back to; a
// manager hired for a storey while the view is far below it, then scrolled up to, and one for a storey in view.
// Every frame compared, so a picture kept from before a change shows as a difference as it comes into view.
TEST(GameSceneFrames, StillArtChangedOffScreenOrInViewShowsChangedWhenScrolledTo) {
    PlayAndCompare(540, 960, {{"", 0, 10},
                              {"scroll -100", 0, 10},
                              {"buy-floor 14", 0, 40, true},
                              {"scroll -100", 0, 10},
                              {"", 3.07f, 30, true},
                              {"", 0, 25},
                              {"buy-floor 15", 0, 40, true},
                              {"", -1.13f, 20, true},
                              {"", 1.13f, 25, true},
                              {"scroll -100", 0, 10},
                              {"manager chef 13", 0, 5},
                              {"hire", 0, 5},
                              {"", 3.07f, 30, true},
                              {"manager chef 14", 0, 5},
                              {"hire", 0, 5},
                              {"", -3.07f, 20, true},
                              {"", 1.13f, 20, true},
                              {"", 0, 25, true}});
}

// On a wide screen the level-up windows dock to the right half, beside the tower: they grow open and shrink
// away there, over a view at rest and over one that moves, with a boost running.
TEST(GameSceneFrames, WindowsDockedOnAWideScreenGiveThePixelsOfDrawingEverything) {
    PlayAndCompare(960, 540, {{"", 0, 20},
                              {"boost chef 1", 0, 3},
                              {"open elevator", 0, 20, true},
                              {"close elevator", 0, 16, true},
                              {"open floor 1", 1.13f, 20, true},
                              {"close floor", -3.07f, 16, true},
                              {"manager chef 13", 0, 20, true},
                              {"cancel", 0, 16, true}});
}

// The view dragged from the renderer's very first frame (a drag begun as the window opens), none of the still
// scenery's pictures painted yet: the first moving frames draw it straight and paint the pictures a few rows a
// frame after; every frame compared, through a fling and the rests after.
TEST(GameSceneFrames, TheViewMovedFromTheFirstFrameGivesThePixelsOfDrawingEverything) {
    PlayAndCompare(540, 960, {{"", 1.13f, 20, true}, {"", 0, 25, true}, {"", -3.07f, 12, true}, {"", 0, 25, true}});
}

// A returning player's welcome-back window (the game away, then back) grows open as one picture over the
// tower, at rest and then over a view that moves, and shrinks away as its earnings are claimed: every frame
// compared, the first ones too, where its picture is first made.
TEST(GameSceneFrames, TheWelcomeBackWindowOpeningAndClaimedGivesThePixelsOfDrawingEverything) {
    PlayAndCompare(540, 960, {{"", 0, 5}, {"blur", 0, 2}, {"away 90", 0, 2}, {"focus", 0, 20, true}, {"", 1.13f, 10, true},
                              {"claim", 0, 20, true}, {"blur", 0, 2}, {"focus", -3.07f, 12, true}, {"claim", 0, 20, true}});
}

// Buttons that stay as they are are copied from the sprite they were drawn as: one greyed out when the money
// runs out and lit again when it comes back shows each time as it is now, every frame compared.
TEST(GameSceneFrames, ButtonsGreyedOutAndLitAgainShowAsTheyAreNow) {
    PlayAndCompare(540, 960, {{"open elevator", 0, 30, true},
                              {"money 0", 0, 10, true},
                              {"money 1e30", 0, 10, true},
                              {"money 0", 0, 10, true},
                              {"close elevator", 0, 20, true},
                              {"open floor 2", 0, 30, true},
                              {"money 1e30", 0, 10, true},
                              {"close floor", 0, 20, true}});
}

// Large text turned on from the pause card's Display card builds the game again with the same renderer, its
// kept pictures and sprites from before still at hand: every label, the figures' and the buttons' too, shows at
// its new size, and again at the game's own size once turned off, every frame compared. On the smallest screen
// the unhired managers' "?" lies between the two legible floors, so large text draws it larger.
TEST(GameSceneFrames, LargeTextTurnedOnAndOffShowsEveryLabelAtItsNewSize) {
    const std::vector<Step> toggle = {{"back", 0, 5}, {"press PauseCard/Display", 0, 10}, {"press DisplayCard/LargeText", 0, 10, true},
                                      {"scroll -1", 0, 20, true}};
    std::vector<Step> steps = {{"scroll -1", 0, 20}};
    for (int twice = 0; twice < 2; ++twice) {
        steps.insert(steps.end(), toggle.begin(), toggle.end());
        steps.insert(steps.end(), {{"", -1.13f, 20, true}, {"", 1.13f, 20, true}, {"", 0, 10, true}});
    }
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{480, 800}}) PlayAndCompare(w, h, steps);
    render::TextScale::factor = 1;  // the process's, should a step have failed between the two
}

}  // namespace pizzeria
