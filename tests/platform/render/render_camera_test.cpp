/*
 * Checks the arithmetic between world units, window pixels and interface units on plain values,
 * with no device or window. World y grows upwards and screen y downwards, so the expected numbers
 * also pin the flip.
 */
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/ui_rect.h"

using namespace platform;
using namespace platform::render;

TEST(RenderCamera, ConvertsBetweenScreenAndWorldForAnyAspect) {
    struct Case {
        Vec2 center;
        float size, w, h;
        Vec2 world, screen;
    } cases[] = {
        {{0, 0}, 5, 540, 960, {0, 0}, {270, 480}},        // centre of a portrait view
        {{0, 3.5f}, 5, 540, 960, {0, 8.5f}, {270, 0}},    // top edge, 96 pixels a unit
        {{0, 0}, 5, 540, 960, {2.8125f, -5}, {540, 960}}, // bottom-right corner
        {{1, 2}, 2, 1000, 500, {1, 2}, {500, 250}},       // landscape
        {{1, 2}, 2, 1000, 500, {5, 0}, {1000, 500}},      // half width = size x aspect
    };
    for (const Case& c : cases) {
        // In the second case 960 pixels show 2 x 5 units, 96 each; world y 8.5 is 3.5 + 5, the top
        // edge, hence screen y 0.
        OrthoView v{c.center, c.size, c.w, c.h};
        const Vec2 s = v.WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.w << "x" << c.h;
        const Vec2 back = v.ScreenToWorld(c.screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
        // The map form must agree with the direct call.
        const Vec2 m = v.WorldToScreenMap().Apply(c.world);
        EXPECT_NEAR(m.x, c.screen.x, 1e-3);
        EXPECT_NEAR(m.y, c.screen.y, 1e-3);
    }
}

// The size fixes the height at 10 units; only the width follows the window, 10 x 540 / 960 =
// 5.625.
TEST(RenderCamera, VisibleWorldFollowsTheAspect) {
    const Rect portrait = OrthoView{{0, 0}, 5, 540, 960}.VisibleWorld();
    EXPECT_FLOAT_EQ(portrait.h, 10);
    EXPECT_FLOAT_EQ(portrait.w, 5.625f);
    const Rect landscape = OrthoView{{0, 0}, 5, 960, 540}.VisibleWorld();
    EXPECT_FLOAT_EQ(landscape.h, 10);
    EXPECT_NEAR(landscape.w, 17.7778f, 1e-3);
}

TEST(RenderCamera, InterfaceScaleMatchesWidthAndHeightGeometrically) {
    struct Case {
        Vec2 pixels;
        float match, scale;
    } cases[] = {
        {{540, 960}, 0.5f, 0.5f}, {{1080, 1920}, 0.5f, 1}, {{960, 540}, 0, 960.0f / 1080}, {{960, 540}, 1, 540.0f / 1920},
        {{960, 540}, 0.5f, 0.5f},  // sqrt(0.8889 x 0.28125)
    };
    for (const Case& c : cases) EXPECT_NEAR(UiScaleFor(c.pixels, {1080, 1920}, c.match), c.scale, 1e-4);
}
