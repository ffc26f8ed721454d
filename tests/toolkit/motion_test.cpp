/*
 * Steps a TestWorld by fixed frame times and checks where a camera follower, a rotator and a
 * pointer-driven aim end up. The fixture wakes an UpdateManager before a test adds its own
 * components. PointerDevice is set through static calls rather than through the world, so it is
 * cleared both before and after each test.
 */
#include <gtest/gtest.h>

#include "frame/update_manager.h"
#include "platform/render/camera.h"
#include "support/test_world.h"
#include "toolkit/camera_follow_target.h"
#include "toolkit/pointer_device.h"
#include "toolkit/rotate_to_mouse_2d.h"
#include "toolkit/rotator.h"

using namespace pizzeria;

namespace {
class MotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        PointerDevice::Set({});
        env.world.CreateGameObject("UpdateManager")->AddComponent<UpdateManager>()->MyAwake();
    }
    void TearDown() override { PointerDevice::Set({}); }
    test::TestWorld env;
};
}  // namespace

TEST_F(MotionTest, FollowClosesSpeedTimesDeltaOfTheGapAndJumpsWhenThatReachesOne) {
    GameObject* target = env.world.CreateGameObject("Target");
    target->transform().localPosition = {10, 0, 0};
    GameObject* o = env.world.CreateGameObject("Follower");
    auto* follow = o->AddComponent<CameraFollowTarget>();
    follow->target = &target->transform();
    follow->offset = {0, 2, 0};
    env.world.Frame(1.0f / 60);  // registers
    const float x0 = o->transform().position().x;
    env.world.Frame(1.0f / 60);
    // Speed is left at its default and the offset has no x part, so the gap is 10 - x0 and one
    // frame closes 0.125 / 60 of it.
    EXPECT_NEAR((o->transform().position().x - x0) / (10 - x0), 0.125f / 60, 1e-5f);  // about 0.2 % a frame
    // 100 / 60 is about 1.67 gaps, but the follower stops at target plus offset instead of
    // overshooting.
    follow->speed = 100;
    env.world.Frame(1.0f / 60);
    EXPECT_EQ(o->transform().position(), (Vec3{10, 2, 0}));
}

TEST_F(MotionTest, RotatorSpinsBySpeedTimesDelta) {
    auto* r = env.world.CreateGameObject("Wheel")->AddComponent<Rotator>();
    r->speed = 90;
    env.world.Advance(0.5, 0.1f);
    EXPECT_NEAR(r->transform().localEulerZ, 45, 1e-3f);
}

TEST_F(MotionTest, AimTurnsTowardThePointerAndFlipsTheFigure) {
    GameObject* camObj = env.world.CreateGameObject("Main Camera");
    camObj->AddComponent<platform::render::Camera>();  // centre 0,0; 540 x 960 pixels; 96 pixels a unit
    GameObject* figure = env.world.CreateGameObject("Figure");
    GameObject* sprite = env.world.CreateGameObject("Figure/Sprite", figure);
    GameObject* aim = env.world.CreateGameObject("Figure/Aim", figure);
    GameObject* cross = env.world.CreateGameObject("CrossHair");
    auto* r = figure->AddComponent<RotateToMouse2D>();
    r->aimTrans = &aim->transform();
    r->playerSpr = &sprite->transform();
    r->crossHaire = &cross->transform();
    // Pixel y grows downward: {366, 384} lies 96 right of and 96 above the centre {270, 480}, one
    // unit each way, hence 45 degrees. A pointer right on the centre gives 0 and leaves the figure
    // unflipped.
    struct Case {
        Vec2 pixel;
        float angle, side;
    } cases[] = {{{366, 384}, 45, 1}, {{174, 480}, 180, -1}, {{270, 576}, -90, 1}, {{270, 480}, 0, 1}};
    for (const Case& c : cases) {
        PointerDevice::Set({c.pixel, {}, false, false, false});
        env.world.Frame(1.0f / 60);
        EXPECT_NEAR(r->Angle(), c.angle, 1e-3f) << c.pixel.x << "," << c.pixel.y;
        // The sprite mirrors in x, but the aim is already turned by 180 degrees, so it mirrors in
        // y to stay upright.
        EXPECT_EQ(sprite->transform().localScale, (Vec3{c.side, 1, 1}));
        EXPECT_EQ(aim->transform().localScale, (Vec3{1, c.side, 1}));
    }
    EXPECT_EQ(cross->transform().position(), (Vec3{0, 0, 0}));
}
