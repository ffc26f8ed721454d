#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "frame/timed_actions.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/level_up_windows.h"
#include "platform/input/pointer_input.h"
#include "platform/render/box_collider_2d.h"
#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/offscreen_target.h"
#include "production/chef.h"
#include "production/delivery_boss.h"
#include "production/delivery_manager.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/kitchen.h"
#include "runner/headless_runner.h"
#include "scenes/art/ui_art.h"
#include "scenes/game_scene.h"

namespace pizzeria {
namespace {
using namespace platform;

// The dressed game scene, played headless, with a renderer that draws nowhere but picks like the window.
class GameSceneClicks : public ::testing::Test {
protected:
    void SetUp() override {
        GameSeams::Reset();
        runner = std::make_unique<HeadlessRunner>(HeadlessRunner::Options{});
        renderer.Render(world());
    }
    void TearDown() override {
        runner.reset();
        GameSeams::Reset();
    }
    World& world() { return runner->world(); }
    GameObject* Obj(const std::string& name) {
        GameObject* o = FindSceneObject(world(), name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    // Where a player would put a finger on the object: an interface element's centre or a collider's centre.
    Vec2 PixelOf(GameObject* o) {
        renderer.Render(world());
        if (auto* ui = o->GetComponent<render::UiRect>()) {
            const render::UiFrame f = render::ResolveUiFrame(*ui);
            const Vec2 c = f.ToScreenUnits(f.localRect.center());
            const float k = renderer.uiScale();
            return {c.x * k, device.pixelSize().y - c.y * k};
        }
        auto* box = o->GetComponent<render::BoxCollider2D>();
        const Vec2 local = box ? box->offset : Vec2{};
        const Vec2 w = render::SceneRenderer::LocalToWorld(*o).Apply(local);
        return renderer.ViewOf(world()).WorldToScreen(w);
    }
    // A press and a release at the object's place, through the real picking, then a frame to deliver them.
    void Click(const std::string& name) {
        GameObject* o = Obj(name);
        ASSERT_NE(o, nullptr);
        const Vec2 p = PixelOf(o);
        ASSERT_EQ(pointer.Pick(world(), p), o) << name << " is not what is under the finger";
        pointer.Press(world(), 0, p);
        pointer.Release(world(), 0, p);
        runner->Advance(1.0 / 30);
    }
    bool WindowShown(const std::string& name) { return Obj(name)->GetComponent<art::WindowMotion>()->shown(); }
    void Execute(const std::string& line) {
        std::ostringstream out;
        std::string error;
        ASSERT_TRUE(runner->Execute(line, out, error)) << error;
    }

    std::unique_ptr<HeadlessRunner> runner;
    render::NullRenderDevice device{{540, 960}};
    render::SceneRenderer renderer{device};
    input::PointerInput pointer{renderer};
};

TEST_F(GameSceneClicks, TappingTheChefStartsAPizza) {
    Click("Floor 0/Chef");
    EXPECT_EQ(runner->Floors()[0]->myChef->anim->lastTrigger(), "Prepare");
}

TEST_F(GameSceneClicks, TheBuyButtonBuysTheNextFloor) {
    Execute("money 1e6");
    const double before = PlayerSave::Money();
    Click("Floor 1/Cover/BuyButton");
    EXPECT_LT(PlayerSave::Money(), before);
    EXPECT_TRUE(IsShown(&runner->Floors()[1]->myChef->gameObject()));
}

TEST_F(GameSceneClicks, ElevatorWindowOpensBuysTenLevelsAndCloses) {
    Execute("money 1e9");
    EXPECT_FALSE(WindowShown("ElevatorWindow"));
    Click("ElevatorManager/Level");
    runner->Advance(0.5);
    EXPECT_TRUE(WindowShown("ElevatorWindow"));
    Click("ElevatorWindow/X10");
    Click("ElevatorWindow/LevelUp");
    EXPECT_EQ(ElevatorManager::Instance->GetCurrStats().CurrLevel, 11);
    Click("ElevatorWindow/Max");
    EXPECT_TRUE(IsShown(&GameUIManager::Instance->elevatorWindow->maxMulText->gameObject()));
    Click("ElevatorWindow/Close");
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("ElevatorWindow"));
    // Closed, the window no longer stands between the finger and the tower.
    EXPECT_NE(pointer.Pick(world(), {270, 480}), Obj("ElevatorWindow"));
}

TEST_F(GameSceneClicks, KitchenWindowFromTheFloorsLevelButton) {
    Execute("money 1e9");
    Click("Floor 0/LevelUpButton");
    runner->Advance(0.5);
    EXPECT_TRUE(WindowShown("KitckenWindow"));
    Click("KitckenWindow/X50");
    Click("KitckenWindow/LevelUp");
    EXPECT_EQ(runner->Floors()[0]->currentStats.CurrentLevel, 51);
    Click("KitckenWindow/Close");
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("KitckenWindow"));
}

TEST_F(GameSceneClicks, HiringAManagerAndStartingItsBoost) {
    Execute("money 1e9");
    Click("ElevatorBoss");
    runner->Advance(0.5);
    EXPECT_TRUE(WindowShown("HiringWindow"));
    Click("HiringWindow/Hire");
    EXPECT_TRUE(ElevatorManager::Instance->elevatorBoss->isUnlocked);
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("HiringWindow"));
    Click("ElevatorBoss/BoostCanvas/BoostButton");
    EXPECT_TRUE(ElevatorManager::Instance->elevatorBoss->boost->boostStarted);
}

TEST_F(GameSceneClicks, CancelLeavesTheManagerUnhired) {
    Execute("money 1e9");
    Click("DeliveryBoss");
    runner->Advance(0.5);
    Click("HiringWindow/Cancel");
    runner->Advance(0.5);
    EXPECT_FALSE(WindowShown("HiringWindow"));
    EXPECT_FALSE(DeliveryManager::Instance->deliveryBoss->isUnlocked);
}

TEST_F(GameSceneClicks, TappingTheElevatorAndTheDeliveryMan) {
    Execute("tap chef 0");
    Execute("wait 20");
    Click("Elevator");
    runner->Advance(0.5);
    EXPECT_GT(world().Find("Elevator")->transform().position().y, 3.2f);
}

TEST_F(GameSceneClicks, ScreenshotOfANewGameHasThePortraitSize) {
    const auto path = std::filesystem::temp_directory_path() / "pizzeria_new_game_test.png";
    ASSERT_TRUE(sdl::RenderWorldToPng(world(), 540, 960, path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const render::PixelImage img = sdl::DecodeImage(bytes.data(), bytes.size());
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    // The sky at the top and the road near the bottom are not one flat colour.
    EXPECT_NE(img.At(20, 300), img.At(20, 780));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace pizzeria
