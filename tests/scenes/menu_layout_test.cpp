#include <gtest/gtest.h>

#include <iostream>

#include "economy/display_settings.h"
#include "journeys/menu_journey.h"
#include "platform/net/house_ad_sdk.h"
#include "services/house_ad_tips.h"
#include "support/contrast_check.h"
#include "support/layout_check.h"
#include "toolkit/scroll_view.h"

namespace pizzeria::test {
namespace {


// The layout check over every window of the menu as the app builds it, in six languages, on each checked shape
// of screen: no text past its plate, no labels over each other, nothing off the screen; and on a wide screen no
// text smaller than on the same screen turned upright.
class MenuLayout : public MenuJourney, public ::testing::WithParamInterface<CheckedShape> {
protected:
    void SetUp() override {
        width = int(GetParam().size.x), height = int(GetParam().size.y);
        check = std::make_unique<LayoutCheck>(Vec2{float(width), float(height)});
        // On a wide screen each window is measured on the same screen turned upright as well.
        if (GetParam().wide()) upright = std::make_unique<LayoutCheck>(GetParam().upright());
        contrast = std::make_unique<ContrastCheck>(Vec2{float(width), float(height)});
        ASSERT_TRUE(check->hasFont()) << "the layout check measures with the game's font, and none was found";
        MenuJourney::SetUp();
        if (GetParam().largeText) prefs().SetLasting(DisplaySettings::TEXT_SIZE_KEY, 1);
    }
    void TearDown() override {
        if (check) std::cout << check->SmallestReport();
        MenuJourney::TearDown();
        upright.reset();
        contrast.reset();
        check.reset();
        platform::render::TextScale::factor = 1;  // the process's; later tests start from the game's own size
    }

    std::string Where(const CheckedLanguage& l, const std::string& what) const {
        return std::string(l.name) + ", " + GetParam().name + ", " + what;
    }
    void Expect(const std::vector<std::string>& problems) {
        for (const std::string& p : problems) ADD_FAILURE() << p;
    }
    void CheckScreen(const CheckedLanguage& l, const std::string& what) {
        LayoutCheck::Sizes uprightSizes;
        if (upright) {
            upright->LayOut(world());
            upright->Check(world(), "upright");
            uprightSizes = upright->lastSizes();
        }
        check->LayOut(world());
        Expect(check->Check(world(), Where(l, what)));
        if (upright) Expect(check->NotSmallerThan(uprightSizes, upright->floor(), Where(l, what)));
        Expect(contrast->Check(world(), Where(l, what)));
    }
    // One window on its own: opened as its animator opens it, unless `open` opens it (a tap on the menu); `then`
    // may fill or tap it before it is measured.
    void CheckWindow(const CheckedLanguage& l, const std::string& window, const std::function<void()>& then = {},
                     const std::function<void()>& open = {}, const std::string& what = "") {
        GameObject* o = Object("Canvas/" + window);
        ASSERT_NE(o, nullptr) << window;
        if (open) {
            open();
        } else {
            o->GetComponent<Animator>()->SetTrigger("Open");
        }
        Wait(0.5);
        if (then) then();
        LayoutCheck::Options only;
        only.only = "Canvas/" + window;
        LayoutCheck::Sizes uprightSizes;
        if (upright) {
            upright->LayOut(world());
            upright->Check(world(), "upright", only);  // its faults are the upright shape's test's
            uprightSizes = upright->lastSizes();
        }
        check->LayOut(world());
        Expect(check->Check(world(), Where(l, window + what), only));
        if (upright) Expect(check->NotSmallerThan(uprightSizes, upright->floor(), Where(l, window + what)));
        Expect(contrast->Check(world(), Where(l, window + what)));
        // Closed as a player closes it, so it opens again as it first did.
        const std::string close = "Canvas/" + window + "/Panel/CloseButton";
        if (Object(close)) {
            Tap(close);
        } else {
            o->GetComponent<Animator>()->SetTrigger("Close");
        }
        Wait(0.5);
    }
    void Choose(const CheckedLanguage& l) {
        Tap(std::string("Canvas/Languages/") + l.name);
        Wait(0.5);
        ASSERT_EQ(prefs().GetInt("Lang", -1), l.code);
    }

    std::unique_ptr<LayoutCheck> check;
    std::unique_ptr<LayoutCheck> upright;  // the same screen turned upright, on a wide screen
    std::unique_ptr<ContrastCheck> contrast;
};

TEST_P(MenuLayout, EveryWindowInEveryLanguageKeepsItsTextsOnTheirPlates) {
    OpenMenu();
    // Signed out.
    for (const CheckedLanguage& l : kLanguages) {
        Choose(l);
        CheckScreen(l, "title screen");
        CheckWindow(l, "NewsWindow");
        CheckWindow(l, "CreditsWindow");
        CheckWindow(l, "DisplayWindow", {}, [&] { Tap("Canvas/DisplayButton"); });
        CheckWindow(l, "AccountWindow", [&] { Tap("Canvas/AccountWindow/Panel/LogIn/LogInButton"); });  // an error line
        CheckWindow(l, "AccountWindow", [&] { Tap("Canvas/AccountWindow/Panel/LogIn/ForgotButton"); });
        CheckWindow(l, "CreateAccountPopUp");
        CheckWindow(l, "FeedbackWindow", [&] { Tap("Canvas/FeedbackWindow/Panel/SendButton"); });
        CheckWindow(l, "ThanksFeedbackPopUp");
        CheckWindow(l, "NewsletterPopUp");
        CheckWindow(l, "MessageFromDevWindow", [&] {
            Object("Canvas/MessageFromDevWindow/Panel/Message")->GetComponent<Text>()->text =
                "Thank you for playing! This week every kitchen cooks a little faster, and the leaderboard now shows "
                "where you stand among the best pizza towers of the world. Tell us what you would like next.";
        });
    }

    // Signed up under the longest user name there can be, with an empty leaderboard, then a full one.
    SignUp("Bartolomeo1234567890", "bartolomeo@example.com", "margherita");
    ASSERT_TRUE(AuthenticationManager::IsLoggedIn());
    Tap("Canvas/NewsletterPopUp/Panel/CloseButton");
    Wait(0.5);
    for (const CheckedLanguage& l : kLanguages) {
        Choose(l);
        CheckScreen(l, "title screen, logged in");
        CheckWindow(l, "AccountPopUp");
        CheckWindow(l, "LeaderboardWindow", {}, [&] { Tap("Canvas/LeaderboardButton"); }, ", no scores yet");
    }
    SeedPlayers(99, [](int i) { return i % 3 ? "Chef " + std::to_string(i) : "Wolfgang Wunderbackofen " + std::to_string(i % 10); },
                [](int i) { return 2000000000 - i * 7; });
    for (const CheckedLanguage& l : kLanguages) {
        Choose(l);
        auto open = [&] { Tap("Canvas/LeaderboardButton"); };
        CheckWindow(l, "LeaderboardWindow", {}, open, ", 100 scores");
        CheckWindow(l, "LeaderboardWindow", [&] {
            Object("Canvas/LeaderboardWindow/Panel/Viewport")->GetComponent<ScrollView>()->ScrollToEnd();
        }, open, ", 100 scores scrolled to the end");
    }
}

}  // namespace
}  // namespace pizzeria::test

namespace pizzeria::test {
namespace {

// The house ads over the game, in six languages on both screens: their translated texts keep to their plates,
// and on a wide screen read no smaller than upright.
TEST_P(MenuLayout, TheHouseAdsKeepTheirTextsOnTheirPlates) {
    struct Listener : platform::net::IAdsShowListener {
        void OnAdShowFailure(const std::string&, platform::net::AdsShowError, const std::string&) override {}
        void OnAdShowStart(const std::string&) override {}
        void OnAdShowClick(const std::string&) override {}
        void OnAdShowComplete(const std::string&, platform::net::AdsShowCompletionState) override {}
    } listener;
    for (const CheckedLanguage& l : kLanguages) {
        prefs().SetInt("Lang", l.code);
        world().LoadSceneNow("GameScene");
        check->LayOut(world());
        for (const char* placement : {"Interstitial_Android", "Rewarded_Android"}) {
            platform::net::HouseAdSdk ads(HouseAdTipSettings());
            ads.Show(placement, &listener);
            world().Advance(6, MenuScriptPlayer::kFrame);  // the countdown runs; the close button shows
            ads.Poll();
            LayoutCheck::Options only;
            only.only = "HouseAd";
            LayoutCheck::Sizes uprightSizes;
            if (upright) {
                upright->LayOut(world());
                upright->Check(world(), "upright", only);
                uprightSizes = upright->lastSizes();
            }
            check->LayOut(world());
            Expect(check->Check(world(), Where(l, placement), only));
            if (upright) Expect(check->NotSmallerThan(uprightSizes, upright->floor(), Where(l, placement)));
            ads.PressSkip();
            ads.PressClose();
            world().Frame(MenuScriptPlayer::kFrame);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryShape, MenuLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<CheckedShape>& shape) { return shape.param.name; });

}  // namespace
}  // namespace pizzeria::test
