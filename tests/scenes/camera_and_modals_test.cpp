#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <memory>

#include "frame/update_manager.h"
#include "management_ui/game_ui_manager.h"
#include "platform/net/house_ad_sdk.h"
#include "production/delivery_boss.h"
#include "production/delivery_manager.h"
#include "production/kitchen.h"
#include "scenes/dressed_game_scene.h"
#include "services/ads_manager.h"
#include "toolkit/camera_movement.h"
#include "toolkit/modal_input.h"
#include "toolkit/pointer_device.h"

namespace pizzeria {
namespace {

// The dressed game scene with the desktop's house ads, the input map reading the same pointer that picks, and
// frames stepped the way the desktop loop steps them: the pointer's frame begins, the fingers move, the world
// runs one frame.
class CameraAndModals : public GameSceneClicks {
public:
    static constexpr float kFrame = 1.0f / 30;

    void SetUp() override {
        net::AdSdk::Install(ads);
        GameSceneClicks::SetUp();
        PointerDevice::Attach(&pointer);
        Execute("money 1e9");
        for (int floor = 1; floor <= 4; ++floor) Execute("buy-floor " + std::to_string(floor));
        Execute("money 0");
        Execute("wait 45");     // past the start-up grace of interstitials
        Execute("scroll -100");  // each purchase brought the view up to the next offer: back to the street
        ASSERT_NE(AdsManager::Instance.get(), nullptr);
    }
    void TearDown() override {
        PointerDevice::Attach(nullptr);
        GameSceneClicks::TearDown();
        net::AdSdk::Install(nullptr);
    }

    void Step(const std::function<void()>& fingers = {}) {
        pointer.BeginFrame();
        if (fingers) fingers();
        world().Frame(kFrame);
    }
    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    CameraMovement& Camera() { return *world().FindObjectOfType<CameraMovement>(); }
    float CameraY() { return Camera().transform().position().y; }

    // The primary finger: down at a pixel, moved by pixels (y down, as the window counts them), up.
    void Press(Vec2 at) {
        finger = at;
        Step([&] { pointer.Press(world(), 0, finger); });
    }
    void Move(float dy, int frames) {
        for (int i = 0; i < frames; ++i)
            Step([&] {
                finger.y += dy;
                pointer.Move(world(), 0, finger);
            });
    }
    void Release() {
        Step([&] { pointer.Release(world(), 0, finger); });
    }
    // A tap through the real picking with a second finger, while the first may still be down.
    void TapWithSecondFinger(const std::string& name) {
        const Vec2 p = PixelOf(Obj(name));
        ASSERT_EQ(pointer.Pick(world(), p), Obj(name));
        Step([&] {
            pointer.Press(world(), 1, p);
            pointer.Release(world(), 1, p);
        });
    }
    bool AdOnScreen() { return ads->overlay() != nullptr; }

    std::shared_ptr<net::HouseAdSdk> ads = std::make_shared<net::HouseAdSdk>();
    Vec2 finger{};
    const Vec2 kSky{270, 300};  // open sky beside the tower's upper floors
};

TEST_F(CameraAndModals, AnInterstitialDueDuringADragWaitsTheDragDoesNotScrollUnderItAndTheViewComesBack) {
    const float start = CameraY();
    Press(kSky);
    Move(12, 10);  // dragging downward: the view goes up the building
    const float dragged = CameraY();
    EXPECT_GT(dragged, start);

    // The game's schedule asks for an interstitial in the middle of the drag: it is held, the drag goes on.
    Execute("ad interstitial");
    EXPECT_FALSE(AdOnScreen());
    EXPECT_TRUE(AdsManager::Instance->interstitialHeld());
    Move(12, 5);
    EXPECT_GT(CameraY(), dragged);
    EXPECT_FALSE(AdOnScreen());

    // The finger lifts: the ad shows, and owns every pointer event while it is up.
    Release();
    Step();
    ASSERT_TRUE(AdOnScreen());
    EXPECT_TRUE(ModalInput::AnyUp());
    const float underAd = CameraY();
    Press(kSky);
    Move(40, 20);   // a long drag down under the ad
    Move(-40, 5);
    Release();      // released under the ad
    EXPECT_FLOAT_EQ(CameraY(), underAd);
    EXPECT_FALSE(Camera().dragging());

    // The ad's close button appears after a few seconds; a tap on it through the picking closes the ad.
    Steps(int(6 / kFrame));
    GameObject* close = world().Find("Close");
    ASSERT_NE(close, nullptr);
    const Vec2 at = PixelOf(close);
    ASSERT_EQ(pointer.Pick(world(), at), close);
    Step([&] {
        pointer.Press(world(), 0, at);
        pointer.Release(world(), 0, at);
    });
    Steps(2);
    EXPECT_FALSE(AdOnScreen());
    EXPECT_FALSE(ModalInput::AnyUp());

    // Dragging brings the tower back down to the street.
    Press(kSky);
    Move(-40, 30);
    Release();
    EXPECT_FLOAT_EQ(CameraY(), CameraMovement::minPosY);
}

TEST_F(CameraAndModals, AWindowThatOpensMidDragCancelsItAndTheWorldBehindGetsNothing) {
    Press(kSky);
    Move(10, 10);
    const float before = CameraY();
    EXPECT_TRUE(Camera().dragging());

    // A second finger taps the delivery manager: the hiring dialog opens over the drag.
    TapWithSecondFinger("DeliveryBoss");
    Steps(5);
    ASSERT_TRUE(HiringWindow::Instance->isOpen);
    EXPECT_FALSE(Camera().dragging());
    Move(30, 10);
    EXPECT_FLOAT_EQ(CameraY(), before);
    Release();

    // While it is up, a press on the tower reaches neither the camera nor the elevator behind the window.
    EXPECT_EQ(pointer.Pick(world(), PixelOf(Obj("Elevator"))), Obj("HiringWindow"));
    Press(kSky);
    Move(30, 10);
    Release();
    EXPECT_FLOAT_EQ(CameraY(), before);

    Click("HiringWindow/Cancel");
    Steps(15);  // the closing motion
    EXPECT_FALSE(ModalInput::AnyUp());
    Press(kSky);
    Move(10, 10);
    Release();
    EXPECT_GT(CameraY(), before);
}

TEST_F(CameraAndModals, TheCameraStaysInsideTheBuildingOnEveryFrameWhateverMovesIt) {
    // A drag as long as the player likes ends with the roof and a strip of sky in view, no higher.
    Press(kSky);
    Move(60, 120);
    Release();
    const float top = Camera().MaxPosY();
    EXPECT_GT(top, CameraMovement::minPosY);
    EXPECT_FLOAT_EQ(CameraY(), top);
    GameObject* roof = Obj("Roof");
    const float halfHeight = Camera().gameObject().GetComponent<render::Camera>()->orthographicSize;
    EXPECT_GT(CameraY() + halfHeight, roof->transform().position().y + 1.0f);  // the roof's sign is in view

    // Moved from outside the drag (a script, a focus loss with the per-frame logic off), the next frame
    // brings it back.
    Execute("blur");
    Vec3 p = Camera().transform().position();
    Camera().transform().SetPosition({p.x, 500, p.z});
    Step();
    EXPECT_FLOAT_EQ(CameraY(), top);
    Camera().transform().SetPosition({p.x, -50, p.z});
    Step();
    EXPECT_FLOAT_EQ(CameraY(), CameraMovement::minPosY);
    Execute("focus");

    // A finger held while the game goes to the background is forgotten: no drag goes on afterwards.
    Press(kSky);
    Execute("blur");
    Execute("focus");
    EXPECT_FALSE(Camera().dragging());
    Move(20, 10);
    EXPECT_FLOAT_EQ(CameraY(), CameraMovement::minPosY);
    Release();
}

// A finger resting on the buy button a moment, as a real tap does, still lets the view come up to the next
// offer; a finger that moves the view takes it over.
TEST_F(CameraAndModals, APurchaseBringsTheNextOfferIntoViewUnderARestingFinger) {
    Execute("money 1e15");
    Execute("scroll 100");  // up at the offer, floor 5
    Steps(2);
    const Vec2 buy = PixelOf(Obj("Floor 5/Cover/BuyButton"));
    ASSERT_EQ(pointer.Pick(world(), buy), Obj("Floor 5/Cover/BuyButton"));
    const float before = CameraY();
    Press(buy);
    Steps(3);  // the finger rests on the button
    Release();
    Steps(30);
    EXPECT_FALSE(Obj("Floor 5")->GetComponent<Kitchen>()->lockKitchen) << "floor 5 was bought";
    EXPECT_GT(CameraY(), before);
    // Floor 6's offer in view, below the money plate and the sign-up button (the top 175 interface units).
    const Vec2 next = PixelOf(Obj("Floor 6/Cover/BuyButton"));
    EXPECT_GT(next.y, 175 * renderer.uiScale());
    EXPECT_LT(next.y, device.pixelSize().y);
    ASSERT_EQ(pointer.Pick(world(), next), Obj("Floor 6/Cover/BuyButton"));

    // Bought with a finger that then drags the view down: the drag wins.
    const float top = CameraY();
    Press(next);
    Move(-20, 10);
    Release();
    Steps(30);
    EXPECT_LT(CameraY(), top);
}

// A game that comes up under a finger still on the title screen's Play button, as a real tap leaves it: on a
// tall screen a short tower's offer comes out from under the money plate; a wide one rests at the street with
// the interface beside the tower.
TEST(CameraAtStart, AShortTowerStartsWithItsOfferInViewOnATallScreenAndAtTheStreetOnAWideOne) {
    for (const bool wide : {false, true}) {
        GameSeams::Reset();
        render::NullRenderDevice device(wide ? Vec2{960, 540} : Vec2{540, 960});
        render::SceneRenderer renderer(device);
        input::PointerInput pointer(renderer);
        PointerDevice::Attach(&pointer);
        HeadlessRunner runner(HeadlessRunner::Options{});
        std::istringstream script("money 1e6\nbuy-floor 1\nwait 1\n");
        std::ostringstream out;
        std::string error;
        ASSERT_TRUE(runner.Run(script, out, error)) << error;
        renderer.Render(runner.world());  // the screen's shape is known from the frames before
        pointer.BeginFrame();
        pointer.Press(runner.world(), 0, {270, 300});
        std::istringstream restart("restart\n");
        ASSERT_TRUE(runner.Run(restart, out, error)) << error;
        auto step = [&](const std::function<void()>& fingers = {}) {
            pointer.BeginFrame();
            if (fingers) fingers();
            runner.Advance(1.0 / 30);
            renderer.Render(runner.world());
        };
        for (int i = 0; i < 3; ++i) step();  // the finger rests
        step([&] { pointer.Release(runner.world(), 0, {270, 300}); });
        for (int i = 0; i < 30; ++i) step();
        auto* cam = runner.world().FindObjectOfType<CameraMovement>();
        ASSERT_NE(cam, nullptr);
        const float y = cam->transform().position().y;
        if (wide) {
            EXPECT_FLOAT_EQ(y, cam->MinPosY()) << "wide: at the street";
        } else {
            EXPECT_GT(y, cam->MinPosY()) << "tall: up at the offer";
            const render::OrthoView view = renderer.ViewOf(runner.world());
            GameObject* buy = FindSceneObject(runner.world(), "Floor 2/Cover/BuyButton");
            ASSERT_NE(buy, nullptr);
            const Vec2 at = view.WorldToScreen(render::SceneRenderer::LocalToWorld(*buy).Apply({0, 0}));
            EXPECT_GT(at.y, 175 * renderer.uiScale()) << "below the money plate";
        }
        PointerDevice::Attach(nullptr);
        GameSeams::Reset();
    }
}

}  // namespace
}  // namespace pizzeria

namespace pizzeria {
namespace {

// On the desktop the mouse wheel over the tower scrolls it as a drag does, within the same bounds; over the
// interface or under a window it does not.
TEST_F(CameraAndModals, TheMouseWheelScrollsTheTowerWithTheDragsClamp) {
    auto wheel = [&](Vec2 at, float clicks) { Step([&] { pointer.Scroll(world(), 0, at, {0, clicks}); }); };
    const float street = CameraY();
    wheel(kSky, 1);  // turned away: up the tower
    EXPECT_FLOAT_EQ(CameraY(), street + Camera().wheelStep);
    wheel(PixelOf(Obj("Floor 0/Chef")), 1);  // over a figure as well
    EXPECT_FLOAT_EQ(CameraY(), street + 2 * Camera().wheelStep);
    for (int i = 0; i < 100; ++i) wheel(kSky, 1);
    EXPECT_FLOAT_EQ(CameraY(), Camera().MaxPosY());
    for (int i = 0; i < 100; ++i) wheel(kSky, -1);
    EXPECT_FLOAT_EQ(CameraY(), Camera().MinPosY());

    wheel(PixelOf(Obj("HUD/SignUp")), 3);  // over a button of the interface
    EXPECT_FLOAT_EQ(CameraY(), Camera().MinPosY());
    Execute("open elevator");
    Steps(10);
    wheel(kSky, 3);  // a window is up
    EXPECT_FLOAT_EQ(CameraY(), Camera().MinPosY());
}

}  // namespace
}  // namespace pizzeria
