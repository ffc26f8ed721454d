#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "frame/game_seams.h"
#include "platform/input/pointer_input.h"
#include "platform/render/box_collider_2d.h"
#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"
#include "runner/headless_runner.h"
#include "scenes/art/ui_art.h"
#include "scenes/game_scene.h"

namespace pizzeria {

using namespace platform;

// The dressed game scene, played headless, with a renderer that draws nowhere but picks like the window.
class GameSceneClicks : public ::testing::Test {
public:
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

}  // namespace pizzeria
