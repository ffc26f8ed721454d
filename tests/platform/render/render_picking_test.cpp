/*
 * Checks which object a point of the screen lands on, first through SceneRenderer alone and then
 * through PointerInput. Scene puts together a world, a device and a renderer, and its helpers make
 * world boxes and interface buttons that carry a Recorder, which writes the pointer events it gets
 * into one shared list. The expected edges follow from the device's size and the camera, so
 * changing either moves them. The later tests change objects between picks, to hold the renderer
 * to noticing it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/input/pointer_input.h"
#include "platform/render/box_collider_2d.h"
#include "platform/render/null_render_device.h"
#include "platform/widgets.h"
#include "platform/world.h"

using namespace platform;
using namespace platform::render;

namespace {
// Shared by all recorders and not emptied between tests, so a test that reads it has to clear it
// first.
std::vector<std::string> events;

class Recorder : public Component {
public:
    void OnPointerDown(const PointerEvent&) override { events.push_back(gameObject().name() + " down"); }
    void OnPointerUp(const PointerEvent&) override { events.push_back(gameObject().name() + " up"); }
    void OnDrag(const PointerEvent& e) override {
        // Only the vertical part is kept, cut to a whole number, so a delta of (0, 200) reads
        // "drag 200".
        events.push_back(gameObject().name() + " drag " + std::to_string(int(e.delta.y)));
    }
    void OnPointerEnter(const PointerEvent&) override { events.push_back(gameObject().name() + " enter"); }
    void OnPointerExit(const PointerEvent&) override { events.push_back(gameObject().name() + " exit"); }
};

// 540 x 960 pixels, camera of size 5 at the origin: 96 pixels a unit, world (0, 0) at pixel (270, 480).
struct Scene {
    World world;
    // The renderer is built from the device, and members are built in the order they are declared,
    // so the device has to stay above it.
    NullRenderDevice device{{540, 960}};
    SceneRenderer renderer{device};
    Scene() { world.CreateGameObject("camera")->AddComponent<Camera>(); }

    // The box reaches one unit, 96 pixels, to each side of its position. An order of zero means a
    // plain sprite; another value adds a Sorted that carries it, so the object gets one drawable
    // either way.
    GameObject* WorldBox(const std::string& name, Vec3 at, int layer, int order = 0) {
        auto* o = world.CreateGameObject(name);
        o->transform().localPosition = at;
        o->layer = layer;
        o->AddComponent<BoxCollider2D>()->size = {2, 2};
        o->AddComponent<Recorder>();
        if (!order) o->AddComponent<SpriteRenderer>();
        if (order) {
            struct Sorted : Drawable {
                void Draw(Canvas&) override {}
            };
            o->AddComponent<Sorted>()->sortingOrder = order;
        }
        return o;
    }
    // Position and size are in interface units, which this screen halves: an offset of 400 puts
    // the button 200 pixels higher up.
    GameObject* Button(const std::string& name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        auto* o = world.CreateGameObject(name, parent);
        auto* r = o->AddComponent<UiRect>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        o->AddComponent<Image>();
        o->AddComponent<Recorder>();
        return o;
    }
};
}  // namespace

// The three boxes overlap at the centre: in x, back spans -1 to 1, front -0.5 to 1.5 and other
// -1.5 to 0.5. Bit n of the mask asks for layer n, and without a mask layer 3 is picked as well.
TEST(RenderPicking, WorldPicksTheTopmostOfTheLayersAsked) {
    Scene s;
    auto* back = s.WorldBox("back", {0, 0, 0}, 0);
    auto* front = s.WorldBox("front", {0.5f, 0, 0}, 0);
    auto* other = s.WorldBox("other", {-0.5f, 0, 0}, 3);
    const Vec2 centre{270, 480};
    EXPECT_EQ(s.renderer.PickWorld(s.world, centre), other);  // drawn last
    EXPECT_EQ(s.renderer.PickWorld(s.world, centre, 1u << 0), front);
    EXPECT_EQ(s.renderer.PickWorld(s.world, {270 - 96 * 0.8f, 480}, 1u << 0), back);  // front starts at x -0.5
    // Pixel 433.2 is x 1.7, past the right edge of other at 0.5; a point that hits nothing gives
    // null.
    EXPECT_EQ(s.renderer.PickWorld(s.world, {270 + 96 * 1.7f, 480}, 1u << 3), nullptr);
    front->SetActive(false);
    EXPECT_EQ(s.renderer.PickWorld(s.world, centre, 1u << 0), back);
    // A higher sorting order is on top whatever the order of creation.
    auto* sorted = s.WorldBox("sorted", {0, 0, 0}, 0, -5);
    auto* raised = s.WorldBox("raised", {0, 0, 0}, 0, 5);
    EXPECT_EQ(s.renderer.PickWorld(s.world, centre, 1u << 0), raised);
    raised->SetActive(false);
    // Made later than back, sorted would win by age, but its order of -5 keeps it underneath.
    EXPECT_NE(s.renderer.PickWorld(s.world, centre, 1u << 0), sorted);
}

TEST(RenderPicking, InterfaceElementsSitOnTopAndFollowTheirParents) {
    Scene s;
    s.WorldBox("floor", {0, -3, 0}, 0);  // pixels 672..864 high
    // UI scale 0.5 at 540 x 960: a 200 x 100 button at the centre covers pixels 220..320 x 455..505.
    auto* panel = s.Button("panel", {0, 0}, {800, 800});
    // The panel covers pixels 70..470 x 280..680. So (330, 480) is past the button's edge at 320
    // but on the panel, and (270, 760) is below the panel and on the floor.
    auto* button = s.Button("button", {0, 0}, {200, 100}, panel);
    auto* label = s.world.CreateGameObject("label", button);
    label->AddComponent<UiRect>()->sizeDelta = {200, 100};
    label->AddComponent<Text>()->text = "Buy";  // text alone does not stop pointers
    input::PointerInput pointer(s.renderer);
    EXPECT_EQ(pointer.Pick(s.world, {270, 480}), button);
    EXPECT_EQ(pointer.Pick(s.world, {330, 480}), panel);
    EXPECT_EQ(pointer.Pick(s.world, {270, 760}), s.world.Find("floor"));
    EXPECT_EQ(pointer.Pick(s.world, {270, 300}), panel);
    panel->transform().localScale = {0.5f, 0.5f, 1};  // the button shrinks with it: 245..295
    // Pixel 300 was on the button before the scaling; the shrunken panel still covers 170..370.
    EXPECT_EQ(pointer.Pick(s.world, {300, 480}), panel);
    // An element that is no raycast target lets the pointer through to what lies under it, here
    // its own parent.
    button->GetComponent<UiRect>()->raycastTarget = false;
    EXPECT_EQ(pointer.Pick(s.world, {270, 480}), panel);
    panel->SetActive(false);
    EXPECT_EQ(pointer.Pick(s.world, {270, 300}), nullptr);
}

// Button a covers pixels 220..320 x 430..530, so the pointer moves from a to b while a is held.
// The drag and the release still go to a, which took the press, while enter and exit follow what
// is under the pointer.
TEST(RenderPicking, PointerEventsGoToThePressedObjectAndFollowTheHover) {
    Scene s;
    s.Button("a", {0, 0}, {200, 200});
    s.Button("b", {0, 400}, {200, 200});  // pixels 220..320 x 230..330
    input::PointerInput pointer(s.renderer);
    events.clear();
    pointer.Move(s.world, 0, {270, 480});
    pointer.Press(s.world, 0, {270, 480});
    // The pointer goes up the screen from 480 to 280, and delta.y counts upwards, hence +200.
    pointer.Move(s.world, 0, {270, 280});
    pointer.Release(s.world, 0, {270, 280});
    // The world hands out queued pointer events at the start of a frame, so the list is read only
    // after one has run.
    s.world.Frame(0.016f);
    const std::vector<std::string> expected{"a enter", "a down", "a drag 200", "a exit", "b enter", "a up"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(pointer.primary().pressed);
    // The world's frame leaves the delta as it was; BeginFrame is what sets it back to zero.
    EXPECT_EQ(pointer.primary().delta, (Vec2{0, 200}));
    pointer.BeginFrame();
    EXPECT_EQ(pointer.primary().delta, (Vec2{0, 0}));
}

// Picking gathers what is drawn once a frame for every pointer report; what changes between two reports of
// one frame is still seen by the second.
TEST(RenderPicking, ChangesBetweenReportsOfOneFrameAreSeen) {
    Scene s;
    GameObject* floor = s.WorldBox("floor", {0, 0, 0}, 0);
    GameObject* button = s.Button("button", {0, 0}, {200, 100});  // pixels 220..320 x 455..505
    GameObject* cover = nullptr;
    input::PointerInput pointer(s.renderer);
    struct Step {
        const char* what;
        std::function<void()> change;
        // Points at the variable, not the object, because cover is still null when the table is
        // built and is set by a later step.
        GameObject** picked;  // null: nothing
    };
    // The steps build on one another: the cover is made while the button is hidden, so destroying
    // it uncovers the floor. No frame runs in between, so even a destruction, which the world
    // completes at the end of a frame, has to show in the next pick.
    const std::vector<Step> steps{
        {"as built", [] {}, &button},
        {"image disabled", [&] { button->GetComponent<Image>()->SetEnabled(false); }, &floor},
        {"image enabled", [&] { button->GetComponent<Image>()->SetEnabled(true); }, &button},
        {"button hidden", [&] { button->SetActive(false); }, &floor},
        {"a cover made", [&] { cover = s.Button("cover", {0, 0}, {400, 400}); }, &cover},
        {"the cover destroyed", [&] { s.world.Destroy(cover); }, &floor},
        {"button shown", [&] { button->SetActive(true); }, &button},
        {"the floor's collider destroyed and the button hidden",
         [&] {
             // The floor object and its sprite stay; without its collider it can no longer be
             // picked.
             s.world.Destroy(floor->GetComponent<BoxCollider2D>());
             button->SetActive(false);
         },
         nullptr},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(pointer.Pick(s.world, {270, 480}), step.picked ? *step.picked : nullptr) << step.what;
    }
}

// Picking keeps what it gathered while nothing is shown, hidden, made or destroyed; a drawable raised or
// lowered, or moved to the other layer, is still seen on the next frame.
TEST(RenderPicking, ADrawableReorderedIsSeenOnTheNextFrame) {
    Scene s;
    // Both orders are non-zero so that WorldBox gives each object a Sorted, whose order the steps
    // then change.
    GameObject* low = s.WorldBox("low", {0, 0, 0}, 0, 1);
    GameObject* high = s.WorldBox("high", {0, 0, 0}, 0, 2);
    auto drawable = [](GameObject* o) { return o->GetComponent<Drawable>(); };
    struct Step {
        const char* what;
        std::function<void()> change;
        GameObject** picked;
    };
    // On the interface's layer the high one still has order 4 against 3, but PickWorld leaves that
    // layer out, so the low one is found.
    const std::vector<Step> steps{
        {"as built", [] {}, &high},
        {"the low one raised over the other", [&] { drawable(low)->sortingOrder = 3; }, &low},
        {"the high one raised again", [&] { drawable(high)->sortingOrder = 4; }, &high},
        {"the high one moved to the interface's layer", [&] { drawable(high)->layer = DrawLayer::Screen; }, &low},
        {"and back", [&] { drawable(high)->layer = DrawLayer::World; }, &high},
    };
    for (const Step& step : steps) {
        step.change();
        s.world.Frame(0.016f);
        EXPECT_EQ(s.renderer.PickWorld(s.world, {270, 480}), *step.picked) << step.what;
        EXPECT_EQ(s.renderer.PickWorld(s.world, {270, 480}), *step.picked) << step.what << ", asked again";
    }
}
