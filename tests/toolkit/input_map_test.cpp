/*
 * Feeds pointer states to a test world frame by frame and checks what the input actions, the
 * camera and the click raycast make of them; one test only parses the action map in the assets.
 * The others create their objects, then call Frame, which sets the pointer and plays one frame,
 * and read the result afterwards. The pointer state is static and shared by the whole process, so
 * the fixture clears it before and after each test.
 */
#include <gtest/gtest.h>

#include "frame/update_manager.h"
#include "platform/render/box_collider_2d.h"
#include "support/test_world.h"
#include "toolkit/asset_files.h"
#include "toolkit/camera_movement.h"
#include "toolkit/magic_input_manager.h"
#include "toolkit/on_raycats_click.h"

using namespace pizzeria;

namespace {
using State = PointerDevice::State;
// The flag set here is the held button. A release is a state with only the last flag set, and a
// state with no flag set is a pointer moving freely.
State Pressed(Vec2 at, Vec2 delta = {}) { return {at, delta, true, false, false}; }

class InputMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        PointerDevice::Set({});
        updates = env.world.CreateGameObject("UpdateManager")->AddComponent<UpdateManager>();
        updates->MyAwake();
    }
    void TearDown() override { PointerDevice::Set({}); }
    void Frame(const State& s, float dt = 1.0f / 50) {
        PointerDevice::Set(s);
        env.world.Frame(dt);
    }
    test::TestWorld env;
    // Owned by the world through its game object, so it is valid as long as `env` is.
    UpdateManager* updates = nullptr;
};
}  // namespace

TEST_F(InputMapTest, TheDefinitionInAssetsHasTheGamesActionsAndTheRestOfTheMap) {
    auto text = AssetFiles::ReadText(MyInputAction::kAssetPath);
    ASSERT_TRUE(text);
    auto asset = InputActionAsset::FromJson(*text);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->name, "MyInputAction");
    // An action is looked up with its map in front, as both maps have a Click. The names must be
    // spelled as the asset spells them, DragDirectioin included.
    for (const char* a : {"Player/Click", "Player/ClickPosition", "Player/DragDirectioin", "Player/Move", "Player/Look",
                          "Player/Fire", "Player/Escape", "Player/Grenade", "Player/Scroll", "UI/Navigate", "UI/Submit",
                          "UI/Cancel", "UI/Point", "UI/Click", "UI/ScrollWheel", "UI/MiddleClick", "UI/RightClick",
                          "UI/TrackedDevicePosition", "UI/TrackedDeviceOrientation"})
        EXPECT_TRUE(asset->FindAction(a)) << a;
    EXPECT_EQ(asset->controlSchemes.size(), 5u);
    EXPECT_EQ(asset->FindAction("Player/Click")->bindings.size(), 2u);
}

TEST_F(InputMapTest, ClickGoesThroughItsPhasesAndValuesFollowThePointer) {
    MyInputAction input;
    std::vector<InputActionPhase> phases;
    for (auto p : {InputActionPhase::Started, InputActionPhase::Performed, InputActionPhase::Canceled})
        input.Click().Subscribe(p, [&phases](InputAction& a) { phases.push_back(a.phase()); });
    Frame(Pressed({10, 20}));
    EXPECT_TRUE(phases.empty());  // not enabled yet
    input.Enable();
    // The button was already down before Enable, and the click still goes through Started. The
    // second held frame only moves the pointer and adds no phase.
    Frame(Pressed({10, 20}));
    Frame(Pressed({12, 20}, {2, 0}));
    EXPECT_EQ(input.ClickPosition().ReadVec2(), (Vec2{12, 20}));
    EXPECT_EQ(input.DragDirectioin().ReadVec2(), (Vec2{2, 0}));
    Frame({{12, 20}, {}, false, false, true});
    using P = InputActionPhase;
    EXPECT_EQ(phases, (std::vector<P>{P::Started, P::Performed, P::Canceled}));
    EXPECT_EQ(input.Click().phase(), P::Waiting);
    input.Disable();
    Frame(Pressed({10, 20}));
    EXPECT_EQ(phases.size(), 3u);
}

TEST_F(InputMapTest, CameraStartsAtTheFloorAndDragsByDeltaTime) {
    GameObject* cam = env.world.CreateGameObject("Main Camera");
    cam->transform().localPosition = {4, 9, -10};
    auto* movement = cam->AddComponent<CameraMovement>();
    // The first frame puts the camera at its start: x from 4 to 0, y from 9 to 3.5, z kept. It has
    // to run before the test picks a height of its own, which it would overwrite.
    Frame({});
    EXPECT_EQ(cam->transform().position(), (Vec3{0, 3.5f, -10}));

    cam->transform().localPosition.y = 10;
    struct Case {
        float dragY, expectedY;
    } cases[] = {{20, 9.6f}, {-20, 10.0f}, {0, 10.0f}, {500, 3.5f}};
    // Each row goes on from the height the last one left, so their order matters. A drag moves the
    // view against its direction by pixels times frame time: 20 * 0.02 = 0.4 takes 10 to 9.6, and
    // -20 brings it back. 500 would take it to 0, but the lower bound stops it at 3.5.
    for (const Case& c : cases) {
        Frame(Pressed({100, 100}, {0, c.dragY}));
        EXPECT_NEAR(cam->transform().position().y, c.expectedY, 1e-4f) << c.dragY;
        EXPECT_EQ(cam->transform().position().x, 0);
    }
    Frame({{100, 100}, {}, false, false, true});
    EXPECT_EQ(updates->len, 0);  // released: the camera rests
    const float y = cam->transform().position().y;
    Frame({{100, 100}, {0, 40}, false, false, false});  // moving without a press
    EXPECT_EQ(cam->transform().position().y, y);
    (void)movement;
}

TEST_F(InputMapTest, ARewardedAdSilencesTheSharedMapButNotTheCamera) {
    auto* manager = env.world.CreateGameObject("MagicInputManager")->AddComponent<MagicInputManager>();
    manager->MyAwake();
    GameObject* cam = env.world.CreateGameObject("Main Camera");
    auto* camera = cam->AddComponent<platform::render::Camera>();
    cam->AddComponent<CameraMovement>();
    GameObject* target = env.world.CreateGameObject("Target");
    // Large enough to lie under the pointer even with the camera raised to y 10.
    target->AddComponent<platform::render::BoxCollider2D>()->size = {100, 100};
    auto* ray = env.world.CreateGameObject("RayClick")->AddComponent<OnRaycatsClick>();
    ray->camera = camera;
    int hits = 0;
    ray->onClickEvent.AddListener([&] { ++hits; });
    Frame({});
    cam->transform().localPosition.y = 10;

    Frame(Pressed({270, 480}));
    // Lets go of the button, so that the next press is a new one; the whole press counts as one
    // hit.
    Frame({});
    EXPECT_EQ(hits, 1);
    manager->Disable();
    Frame(Pressed({270, 480}, {0, 20}));
    EXPECT_EQ(hits, 1);
    // The same drag as in the camera test, 10 - 20 * 0.02, goes through while the manager is
    // disabled.
    EXPECT_NEAR(cam->transform().position().y, 9.6f, 1e-4f);
    Frame({});
    manager->Enable();
    // The layers are a bit mask: 1 << 3 is 8, layer 0 is bit 1, and the two share no bit.
    ray->raycastLayer = 1u << 3;  // the target is on layer 0
    Frame(Pressed({270, 480}));
    EXPECT_EQ(hits, 1);
}
