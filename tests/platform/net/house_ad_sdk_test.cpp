/*
 * Shows house ads in a test world and presses them through the same picking that a window uses.
 * The fixture installs the ad SDK and its poller first and then builds the input, update, ads and
 * reward objects around it. Ads count down as the tests run frames of a thirtieth of a second, so
 * lengths of time are given as numbers of frames. What is checked is the overlay, the callbacks
 * and whether input and updates are on again afterwards.
 */
#include "platform/net/house_ad_sdk.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frame/update_manager.h"
#include "platform/input/pointer_input.h"
#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_rect.h"
#include "services/ads_manager.h"
#include "services/reward_ad.h"
#include "support/test_world.h"
#include "toolkit/magic_input_manager.h"

namespace pizzeria {
namespace {
using namespace platform;

// The desktop house ads behind the real AdsManager and a reward button, pressed through the window's picking.
class HouseAdSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The spacing between ads is static and outlives a test, so it is reset lest an earlier
        // test hold back an ad here.
        AdsManager::ResetSpacing();
        // Twice the device's 540 by 960 pixels, so units and pixels differ and Press has to
        // convert between them.
        render::UiRect::screenUnits = {1080, 1920};
        sdk = std::make_shared<net::HouseAdSdk>();
        net::AdSdk::Install(sdk);
        env.world.AddPoller([] { net::AdSdk::Current().Poll(); });
        input = env.world.CreateGameObject("MagicInputManager")->AddComponent<MagicInputManager>();
        input->MyAwake();
        updates = env.world.CreateGameObject("UpdateManager")->AddComponent<UpdateManager>();
        updates->MyAwake();
        ads = env.world.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
        reward = env.world.CreateGameObject("RewardButton")->AddComponent<RewardAd>();
        reward->rewardEvent.push_back([this] { ++rewards; });
        Frames(2);
    }
    void TearDown() override { net::AdSdk::Install(nullptr); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) env.world.Frame(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame. The float kFrame is slightly above 1/30, so 2.5 s
    // comes to just under 75 frames and would be cut to 74.
    void Seconds(double s) { Frames(int(s / kFrame + 0.5)); }
    // The overlay, or one of its elements by its path of names below it ("Card/Countdown").
    GameObject* Overlay(const std::string& path = "") {
        GameObject* o = sdk->overlay();
        // Goes down one name at a time: "Card/Countdown" gives "Card" up to index 4, then
        // "Countdown" from 5 to the end, where min replaces the npos of a missing slash. A name
        // that is not found ends the walk with null.
        for (size_t at = 0; o && at < path.size();) {
            const size_t end = std::min(path.find('/', at), path.size());
            const std::string name = path.substr(at, end - at);
            GameObject* next = nullptr;
            for (Transform* c : o->transform().children())
                if (c->gameObject().name() == name) next = &c->gameObject();
            o = next;
            at = end + 1;
        }
        return o;
    }
    // A press and a release where a finger would touch the element, then the frame that delivers them.
    // Returns what was under the finger.
    GameObject* Press(GameObject* element) {
        // Rendered first, so that the scale and the picking below go by the present layout.
        renderer.Render(env.world);
        const render::UiFrame f = render::ResolveUiFrame(*element->GetComponent<render::UiRect>());
        const Vec2 c = f.ToScreenUnits(f.localRect.center());
        const float k = renderer.uiScale();
        // Units count y from the bottom and pixels from the top. At a scale of 0.5, y = 1800
        // becomes 960 - 900 = 60.
        const Vec2 pixel{c.x * k, device.pixelSize().y - c.y * k};
        // Picked before the press is made, since the frame that delivers it may take the element
        // away.
        GameObject* picked = pointer.Pick(env.world, pixel);
        pointer.Press(env.world, 0, pixel);
        pointer.Release(env.world, 0, pixel);
        Frames(1);
        return picked;
    }
    bool InputOn() const { return input->Click()->enabled(); }

    static constexpr float kFrame = 1.0f / 30;
    test::TestWorld env;
    std::shared_ptr<net::HouseAdSdk> sdk;
    MagicInputManager* input = nullptr;
    UpdateManager* updates = nullptr;
    AdsManager* ads = nullptr;
    RewardAd* reward = nullptr;
    int rewards = 0;
    // The order of these three matters: the renderer is built on the device and the pointer on the
    // renderer.
    render::NullRenderDevice device{{540, 960}};
    render::SceneRenderer renderer{device};
    input::PointerInput pointer{renderer};
};

TEST_F(HouseAdSdkTest, TheInterstitialClosesOnlyAfterItsSeconds) {
    Seconds(41);  // past the start-up grace
    int continued = 0;
    ads->ShowInterstitialAd([&] { ++continued; });
    Frames(1);
    ASSERT_NE(Overlay(), nullptr);
    GameObject* close = Overlay("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->activeInHierarchy());

    // Too early: the close spot is still the ad's shade, and pressing the close itself does nothing either.
    EXPECT_EQ(Press(close), Overlay());
    sdk->PressClose();
    // With the frames run so far this makes 92, about 3.07 s, which is still too early to close.
    Seconds(3);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(continued, 0);

    // Now 167 frames have passed, about 5.57 s, and the close has appeared.
    Seconds(2.5);
    ASSERT_TRUE(close->activeInHierarchy());
    EXPECT_EQ(Press(close), close);
    Frames(2);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(continued, 1);
}

TEST_F(HouseAdSdkTest, ARewardedAdThatCountsDownGrantsTheRewardAndWakesTheGame) {
    reward->MagicShowRewardedAd(true);
    Frames(1);
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_FALSE(InputOn());
    EXPECT_FALSE(updates->enabled());
    // With 5 s left after 10, the whole countdown is 15 s; the 5.5 s further down carry it past
    // its end.
    Seconds(10);  // real time runs on while the game stands still
    EXPECT_EQ(Overlay("Card/Countdown")->GetComponent<Text>()->text, "Reward in 5 s");
    EXPECT_EQ(rewards, 0);
    Seconds(5.5);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(updates->enabled());
}

TEST_F(HouseAdSdkTest, SkippingARewardedAdGrantsNothingButWakesTheGame) {
    reward->MagicShowRewardedAd(true);
    Seconds(2);
    GameObject* skip = Overlay("Skip");
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(Press(skip), skip);
    Frames(2);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(InputOn());
    EXPECT_TRUE(updates->enabled());
    // Longer than the 15 s countdown, so a reward still pending from the skipped ad would have
    // come by now.
    Seconds(20);  // no late completion either
    EXPECT_EQ(rewards, 0);
}

TEST_F(HouseAdSdkTest, TheShadeKeepsPressesFromTheGameBehind) {
    auto* behind = env.world.CreateGameObject("Behind");
    auto* r = behind->AddComponent<render::UiRect>();
    // Anchors from 0 to 1 stretch the object over its whole parent, and the image gives it
    // something to be picked by.
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    behind->AddComponent<Image>();
    reward->MagicShowRewardedAd(false);
    Frames(1);
    // Press aims at the middle of the object behind, where the ad's overlay now lies on top.
    EXPECT_NE(Press(behind), behind);
}

}  // namespace
}  // namespace pizzeria
