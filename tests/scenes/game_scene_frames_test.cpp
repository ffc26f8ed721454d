// The game scene drawn frame after frame as the window draws it (only what changed redrawn, still art kept,
// figures copied from the sprite of their pose, storeys off screen passed over) must show the pixels that each
// frame drawn whole, from nothing, with nothing left out shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "frame/game_seams.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/offscreen_target.h"
#include "runner/headless_runner.h"

namespace pizzeria {
namespace {
using namespace platform;

// Pixels where two pictures of the same size differ by more than a few steps of a channel, together with
// all eight around them: a shape drawn, left out or posed differently shows as such a patch, where rounding
// the edge of a shape or a glyph one pixel the other way does not. The first such pixel is `at`.
int DifferentPatches(const render::PixelImage& a, const render::PixelImage& b, int& at) {
    const int w = a.width, h = a.height;
    std::vector<char> differs(size_t(w * h));
    for (int i = 0; i < w * h; ++i)
        for (int k = 0; k < 3; ++k) differs[size_t(i)] |= std::abs(int(a.rgba[size_t(i) * 4 + k]) - int(b.rgba[size_t(i) * 4 + k])) > 3;
    int count = 0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx) all = differs[size_t((y + dy) * w + x + dx)];
            if (all && count++ == 0) at = y * w + x;
        }
    return count;
}

void Exec(HeadlessRunner& runner, const std::string& line) {
    std::ostringstream out;
    std::string error;
    ASSERT_TRUE(runner.Execute(line, out, error)) << line << ": " << error;
}
}  // namespace

TEST(GameSceneFrames, DrawingOnlyWhatShowsGivesThePixelsOfDrawingEverything) {
    GameSeams::Reset();
    {
        HeadlessRunner runner(HeadlessRunner::Options{});
        // A tower taller than the screen, almost every stage running by itself: chefs walk, cook and carry,
        // the cabin rides, the scooter comes and goes; the two top chefs doze, waiting for a tap.
        Exec(runner, "money 1e30");
        for (int i = 1; i < 14; ++i) Exec(runner, "buy-floor " + std::to_string(i));
        for (int i = 0; i < 12; ++i) {
            Exec(runner, "manager chef " + std::to_string(i));
            Exec(runner, "hire");
        }
        for (const char* who : {"elevator", "delivery"}) {
            Exec(runner, std::string("manager ") + who);
            Exec(runner, "hire");
        }
        sdl::OffscreenTarget target(540, 960);
        ASSERT_TRUE(target.ok());
        render::TextMetrics::SetActive(&target.device().metrics());
        render::SceneRenderer renderer(target.device());
        // Up at the top, down the tower a few storeys at a time to the street, and back up.
        const float scrolls[] = {0, -4, -4, -6, -100, 3, 7, 12};
        int frame = 0;
        for (float scroll : scrolls) {
            if (scroll != 0) Exec(runner, "scroll " + std::to_string(scroll));
            for (int i = 0; i < 40; ++i, ++frame) {
                runner.world().Frame(1.0f / 60);
                renderer.Render(runner.world());
                target.device().Present();
            }
            render::RenderSettings everything;
            everything.cullBranches = false;
            sdl::OffscreenTarget fresh(540, 960);
            render::SceneRenderer(fresh.device(), everything).Render(runner.world());
            int at = 0;
            const int patches = DifferentPatches(target.Capture(), fresh.Capture(), at);
            EXPECT_EQ(patches, 0) << "frame " << frame << ", first at pixel (" << at % 540 << ", " << at / 540 << ")";
            // PIZZERIA_TEST_PICTURES=DIR keeps both pictures of a frame that differs, to look at.
            if (patches > 0 && std::getenv("PIZZERIA_TEST_PICTURES")) {
                const std::string dir = std::getenv("PIZZERIA_TEST_PICTURES");
                target.SavePng(dir + "/kept_" + std::to_string(frame) + ".png");
                fresh.SavePng(dir + "/whole_" + std::to_string(frame) + ".png");
            }
        }
        render::TextMetrics::SetActive(nullptr);
    }
    GameSeams::Reset();
}

}  // namespace pizzeria
