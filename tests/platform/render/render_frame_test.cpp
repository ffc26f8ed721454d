// Frames drawn as command lists: only where they change, with still art kept as pictures and figures as
// sprites, must come out as the same pixels as a frame drawn whole from scratch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/render/command_list.h"
#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/widgets.h"
#include "platform/world.h"

using namespace platform;
using namespace platform::render;

namespace {
// Still scenery with a see-through pane and a flame that flickers over it.
class Shop : public Drawable {
public:
    int draws = 0, flames = 0;
    uint64_t key = 1;
    uint64_t ArtKey() const override { return key; }
    void Draw(Canvas& c) override {
        ++draws;
        c.FillRect({-2, -1, 4, 2}, {0.8f, 0.3f, 0.2f, 1});
        c.FillRoundedRect({-1.5f, -0.5f, 1.2f, 1}, 0.2f, {0.6f, 0.8f, 1, 0.6f});
        c.FillEllipse({1, 0}, {0.5f, 0.3f}, {0.2f, 0.2f, 0.2f, 1});
    }
    void DrawLive(Canvas& c) override {
        ++flames;
        const float r = 0.1f + 0.05f * std::sin(float(Time::time()) * 9);
        c.FillEllipse({1, 0}, {r, r}, {1, 0.6f, 0.1f, 1});
    }
};

// A figure that walks and waves, with a soft shadow and a caption.
class Walker : public Drawable {
public:
    void Draw(Canvas& c) override {
        const float t = float(Time::time());
        c.FillEllipse({0, -0.5f}, {0.3f, 0.06f}, {0, 0, 0, 0.2f});
        c.FillRoundedRect({-0.2f, -0.45f, 0.4f, 0.8f}, 0.1f, {0.2f, 0.4f, 0.9f, 1});
        c.FillCircle({0, 0.55f}, 0.2f, {0.95f, 0.8f, 0.6f, 1});
        c.Line({0.1f, 0.2f}, {0.4f, 0.2f + 0.2f * std::sin(t * 7)}, 0.06f, {0.2f, 0.4f, 0.9f, 1});
        TextStyle s;
        s.fontSize = 0.25f;
        s.wrap = false;
        c.DrawText({0, 0.9f, 0, 0}, "chef", s);
    }
};

struct Scene {
    World world;
    Shop* shop = nullptr;
    GameObject* walker = nullptr;
    Scene() {
        world.CreateGameObject("camera")->AddComponent<Camera>()->backgroundColor = {0.3f, 0.6f, 0.9f, 1};
        GameObject* s = world.CreateGameObject("shop");
        shop = s->AddComponent<Shop>();
        shop->sortingOrder = -10;
        walker = world.CreateGameObject("walker");
        walker->AddComponent<Walker>();
        GameObject* far = world.CreateGameObject("far away");
        far->transform().localPosition = {0, 40, 0};
        far->AddComponent<Walker>();
    }
    void Step(int frame) {
        world.Frame(1.0f / 60);
        walker->transform().localPosition = {-2.0f + 0.013f * float(frame), -1.5f, 0};
    }
};

// The largest difference of one channel between two pictures of the same size.
int LargestDifference(const PixelImage& a, const PixelImage& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) worst = std::max(worst, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return worst;
}
}  // namespace

TEST(RenderFrame, RedrawingOnlyWhatChangedGivesTheSamePixelsAsDrawingEverything) {
    Scene kept;
    sdl::OffscreenTarget target(540, 960);
    ASSERT_TRUE(target.ok());
    TextMetrics::SetActive(&target.device().metrics());
    SceneRenderer renderer(target.device());
    for (int frame = 0; frame < 90; ++frame) {
        kept.Step(frame);
        renderer.Render(kept.world);
        target.device().Present();
        if (frame % 15 != 14) continue;
        // The same world drawn whole, from nothing, by a renderer that keeps no pictures yet.
        sdl::OffscreenTarget fresh(540, 960);
        SceneRenderer(fresh.device()).Render(kept.world);
        // Pictures keep see-through colour to within a step or two of rounding.
        EXPECT_LE(LargestDifference(target.Capture(), fresh.Capture()), 3) << "frame " << frame;
    }
    EXPECT_LT(target.device().lastRedrawnPixels(), 540 * 960 / 4) << "a frame redraws only where it changed";
    TextMetrics::SetActive(nullptr);
}

TEST(RenderFrame, StillArtIsDrawnOnceUntilItsKeyOrTheWindowChanges) {
    Scene s;
    sdl::OffscreenTarget target(540, 960);
    SceneRenderer renderer(target.device());
    for (int i = 0; i < 30; ++i) {
        s.Step(i);
        renderer.Render(s.world);
    }
    // Drawn once to see that it holds still, once more into its picture; the flame every frame.
    EXPECT_EQ(s.shop->draws, 2);
    EXPECT_EQ(s.shop->flames, 30);
    s.shop->key = 2;  // a purchase, a level, a new language: what the picture shows has changed
    for (int i = 0; i < 5; ++i) renderer.Render(s.world);
    EXPECT_EQ(s.shop->draws, 4);
    s.shop->InvalidateArt();
    for (int i = 0; i < 5; ++i) renderer.Render(s.world);
    EXPECT_EQ(s.shop->draws, 6);
    Drawable::InvalidateAllArt();
    for (int i = 0; i < 5; ++i) renderer.Render(s.world);
    EXPECT_EQ(s.shop->draws, 8);
    sdl::OffscreenTarget wider(960, 540);  // another window size, another scale
    SceneRenderer other(wider.device());
    for (int i = 0; i < 5; ++i) other.Render(s.world);
    EXPECT_EQ(s.shop->draws, 10);
}

TEST(RenderFrame, APresentWithNothingNewShowsNothingAndOffScreenArtStaysOut) {
    Scene s;
    sdl::OffscreenTarget target(540, 960);
    SceneRenderer renderer(target.device());
    s.walker->SetActive(false);
    s.shop->gameObject().SetActive(false);
    for (int i = 0; i < 3; ++i) {
        renderer.Render(s.world);
        target.device().Present();
    }
    renderer.Render(s.world);
    EXPECT_FALSE(target.device().Present()) << "the same frame again is not shown";
    EXPECT_EQ(target.device().lastRedrawnPixels(), 0);
    for (const auto& c : renderer.lastFrame().commands())
        EXPECT_TRUE(c.box.Intersects({0, 0, 540, 960})) << "a command for what lies off screen";
    s.walker->SetActive(true);
    renderer.Render(s.world);
    EXPECT_TRUE(target.device().Present());
}

TEST(RenderFrame, ARecordingDeviceStillGetsEveryCallEveryFrame) {
    Scene s;
    NullRenderDevice device;
    SceneRenderer renderer(device);
    for (int i = 0; i < 3; ++i) {
        device.Reset();
        renderer.Render(s.world);
    }
    // Tests and layout checks read what a frame draws, also what lies off screen.
    EXPECT_EQ(s.shop->draws, 3);
    EXPECT_EQ(std::count_if(device.calls().begin(), device.calls().end(), [](const auto& c) { return c.text == "chef"; }), 2);
}

TEST(RenderFrame, DiffFindsWhereTwoFramesDiffer) {
    const Vertex quad[4] = {{{10, 10}, Color::White(), {}}, {{20, 10}, Color::White(), {}}, {{20, 20}, Color::White(), {}},
                            {{10, 20}, Color::White(), {}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    auto moved = [&](float dx) {
        Vertex v[4];
        for (int i = 0; i < 4; ++i) v[i] = quad[i], v[i].position.x += dx;
        CommandList l;
        l.AddClear(Color::Black(), {100, 100});
        l.AddTriangles(v, 4, idx, 6, nullptr);
        l.AddText("x", 12, {50, 50}, Color::White(), {8, 14});
        return l;
    };
    std::vector<PixelBox> boxes;
    ASSERT_TRUE(DiffFrames(moved(0), moved(0), boxes));
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(DiffFrames(moved(0), moved(40), boxes));
    ASSERT_EQ(boxes.size(), 2u);  // where it was and where it is, not the text
    for (const PixelBox& b : boxes) EXPECT_FALSE(b.Intersects({50, 50, 58, 64}));
    // One more command in the middle of the frame: only it differs.
    CommandList more = moved(0), before = moved(0);
    CommandList extra;
    extra.AddClear(Color::Black(), {100, 100});
    extra.AddTriangles(quad, 4, idx, 6, nullptr);
    extra.AddTriangles(quad, 4, idx, 6, nullptr);
    extra.AddText("x", 12, {50, 50}, Color::White(), {8, 14});
    boxes.clear();
    ASSERT_TRUE(DiffFrames(before, extra, boxes));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].Intersects({10, 10, 20, 20}));
}

TEST(RenderFrame, DiffAcrossAScrollFindsWhatMovedOtherwiseThanTheView) {
    // A frame of a clear, a shape and a text; the next one with the view moved by `view` (everything but the
    // clear moved so) and the shape by `shape` more.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    auto frame = [&](Vec2 view, Vec2 shape) {
        const Vec2 at = view + shape;
        const Vertex quad[4] = {{Vec2{10.3f, 10.6f} + at, Color::White(), {}}, {Vec2{20.3f, 10.6f} + at, Color::White(), {}},
                                {Vec2{20.3f, 20.6f} + at, Color::White(), {}}, {Vec2{10.3f, 20.6f} + at, Color::White(), {}}};
        CommandList l;
        l.AddClear(Color::Black(), {100, 100});
        l.AddTriangles(quad, 4, idx, 6, nullptr);
        l.AddText("x", 12, Vec2{50, 50} + view, Color::White(), {8, 14});
        return l;
    };
    struct Case {
        const char* what;
        Vec2 view, shape;
        bool differs;  // where the shape was and where it is are to be redrawn
    };
    const Case cases[] = {
        {"nothing moved", {0, 0}, {0, 0}, false},
        {"the shape moved sideways", {0, 0}, {40, 0}, true},
        {"the shape moved down", {0, 0}, {0, 40}, true},
        {"the shape moved less than a pixel", {0, 0}, {0.2f, 0.3f}, false},
        {"the view scrolled down", {0, 25}, {0, 0}, false},
        {"the view scrolled up and sideways", {-7, -31}, {0, 0}, false},
        {"the view scrolled and the shape moved a pixel down besides", {0, 25}, {0, 1}, true},
        {"the view scrolled and the shape moved sideways besides", {0, -25}, {3, 0}, true},
    };
    const CommandList before = frame({0, 0}, {0, 0});
    for (const Case& c : cases) {
        std::vector<PixelBox> boxes;
        ASSERT_TRUE(DiffFrames(before, frame(c.view, c.shape), boxes, 24, 0, ~size_t(0), 0, ~size_t(0), c.view)) << c.what;
        EXPECT_EQ(!boxes.empty(), c.differs) << c.what;
    }
}
