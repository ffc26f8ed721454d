#include <gtest/gtest.h>

#include "platform/render/ui_rect.h"
#include "support/test_world.h"
#include "toolkit/scroll_view.h"

using namespace pizzeria;
using platform::render::UiRect;

namespace {

struct ScrollFixture {
    test::TestWorld env;
    GameObject* window = env.world.CreateGameObject("Window");
    GameObject* viewport = env.world.CreateGameObject("Window/Viewport", window);
    GameObject* content = env.world.CreateGameObject("Window/Viewport/Content", viewport);
    ScrollView* scroll = nullptr;
    ScrollFixture() {
        window->AddComponent<UiRect>()->sizeDelta = {940, 1500};
        viewport->AddComponent<UiRect>()->sizeDelta = {880, 1200};
        auto* c = content->AddComponent<UiRect>();
        c->anchorMin = c->anchorMax = c->pivot = {0.5f, 1};
        c->sizeDelta = {880, 100 * 88};
        scroll = viewport->AddComponent<ScrollView>();
        scroll->content = c;
        env.world.Frame(0.02f);
    }
    void Drag(float pixelsUp) { env.world.SendPointer(viewport, World::PointerKind::Drag, {{}, {0, pixelsUp}, 0}); }
    void Wheel(float clicks) { env.world.SendPointer(viewport, World::PointerKind::Scroll, {{}, {0, clicks}, 0}); }
};

TEST(ScrollViewTest, DragAndWheelMoveTheContentBetweenItsTopAndItsEnd) {
    const float pixelsPerUnit = UiRect::pixelsPerUnit;
    UiRect::pixelsPerUnit = 0.5f;  // a 540 x 960 screen
    ScrollFixture f;
    EXPECT_FLOAT_EQ(f.scroll->maxPosition(), 100 * 88 - 1200);
    f.Drag(100);  // a finger moves 100 pixels up: the list follows it
    EXPECT_FLOAT_EQ(f.scroll->position(), 200);
    f.Wheel(-3);  // turned towards the player: further down the list
    EXPECT_FLOAT_EQ(f.scroll->position(), 200 + 3 * f.scroll->wheelStep);
    f.Drag(-1000);
    EXPECT_FLOAT_EQ(f.scroll->position(), 0);  // never above the top
    f.Wheel(-1000);
    EXPECT_FLOAT_EQ(f.scroll->position(), f.scroll->maxPosition());  // nor past the end
    // A window shrunk to fit a small screen: a pixel of drag is more of the content's units.
    f.window->transform().localScale = {0.5f, 0.5f, 1};
    f.scroll->ScrollTo(0);
    f.Drag(100);
    EXPECT_FLOAT_EQ(f.scroll->position(), 400);
    // The list shrinks (a new, shorter answer): the offset comes back within it at the next frame.
    f.scroll->ScrollToEnd();
    f.content->GetComponent<UiRect>()->sizeDelta.y = 3 * 88;
    f.env.world.Frame(0.02f);
    EXPECT_FLOAT_EQ(f.scroll->position(), 0);
    UiRect::pixelsPerUnit = pixelsPerUnit;
}

}  // namespace
