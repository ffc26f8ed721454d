#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "menu/system_language.h"
#include "platform/net/house_ad_sdk.h"
#include "platform/render/sprite_library.h"
#include "platform/widgets.h"
#include "platform/render/camera.h"
#include "scenes/art/game_scene_art.h"
#include "scenes/dressed_game_scene.h"
#include "services/house_ad_tips.h"

namespace pizzeria {
namespace {
std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

// What the dressed game scene draws, read back from a device that records its text runs.
class GameSceneDrawn : public GameSceneClicks {
public:
    std::vector<render::NullRenderDevice::Call> TextRuns() {
        device.Reset();
        renderer.Render(world());
        std::vector<render::NullRenderDevice::Call> runs;
        for (const auto& c : device.calls())
            if (c.kind == render::NullRenderDevice::Call::Kind::Text) runs.push_back(c);
        return runs;
    }
};

TEST_F(GameSceneDrawn, TheOfflineWindowDrawsItsTimeAwayWithoutMarkup) {
    for (const char* line : {"money 1e6", "manager chef 0", "hire", "manager elevator", "hire", "manager delivery",
                             "hire", "blur", "away 3725", "focus", "wait 1"})
        Execute(line);
    ASSERT_TRUE(Obj("OfflineEarnings/Window")->GetComponent<art::WindowMotion>()->shown());
    const auto runs = TextRuns();
    float numberSize = 0, unitSize = 0;
    for (const auto& r : runs) {
        EXPECT_EQ(r.text.find('<'), std::string::npos) << "markup drawn: " << r.text;
        const std::string word = Trimmed(r.text);
        if (word == "1") numberSize = r.pixelSize;
        if (word == "HR") unitSize = r.pixelSize;
    }
    ASSERT_GT(unitSize, 0) << device.AllText();
    EXPECT_LT(unitSize, numberSize);  // the units are drawn in their smaller size
    const std::string all = device.AllText();
    for (const char* word : {"HR", "MIN", "SEC"}) EXPECT_NE(all.find(word), std::string::npos) << word;
}

TEST_F(GameSceneDrawn, EverySpriteOfTheSceneIsKnownWhateverLookTheClientsTake) {
    // Every unknown sprite would be drawn as a flat white box; new clients walk in with other looks.
    Execute("money 1e6");
    Execute("manager chef 0");
    Execute("hire");
    Execute("manager elevator");
    Execute("hire");
    Execute("manager delivery");
    Execute("hire");
    std::set<std::string> looks;
    for (int i = 0; i < 60; ++i) {
        Execute("wait 5");
        for (const auto& o : world().objects())
            if (auto* s = o->GetComponent<platform::SpriteRenderer>(); s && o->activeInHierarchy() && !s->sprite.empty()) {
                EXPECT_NE(render::SpriteLibrary::Find(s->sprite), nullptr) << o->name() << " draws " << s->sprite;
                if (o->name() == "Client") looks.insert(s->sprite);
            }
    }
    EXPECT_GE(looks.size(), 2u);  // the clients did change their looks
}

TEST_F(GameSceneDrawn, AWideScreenKeepsTheTallScreensWorldScaleAndShowsMoreBeside) {
    auto* cam = render::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* fit = cam->gameObject().GetComponent<CameraFit>();
    struct Shape {
        float w, h;
    };
    float portraitScale = 0, portraitWidth = 0;
    for (const Shape s : {Shape{540, 960}, Shape{960, 540}, Shape{1280, 720}, Shape{600, 1000}}) {
        cam->pixelWidth = s.w;
        cam->pixelHeight = s.h;
        fit->Update();
        const render::OrthoView view = cam->view();
        // Pixels per world unit against the shorter side: the tower and its badges are drawn as large on every
        // shape of the same shorter side.
        const float perShortSide = view.pixelsPerUnit() / std::min(s.w, s.h);
        if (portraitScale == 0) portraitScale = perShortSide, portraitWidth = view.VisibleWorld().w;
        EXPECT_NEAR(perShortSide, portraitScale, 1e-6f) << s.w << "x" << s.h;
        if (s.w > s.h) {
            EXPECT_GT(view.VisibleWorld().w, portraitWidth * 1.5f);  // more street and sky sideways
        }
    }
}

class HouseAdTips : public GameSceneDrawn {
public:
    void SetUp() override {
        net::AdSdk::Install(ads);
        GameSceneDrawn::SetUp();
    }
    void TearDown() override {
        GameSceneDrawn::TearDown();
        net::AdSdk::Install(nullptr);
    }
    // Shows the next interstitial (the spacing allows one every two minutes here) and closes it again.
    std::string NextInterstitialText() {
        Execute("wait 130");
        Execute("ad interstitial");
        EXPECT_NE(ads->overlay(), nullptr);
        const std::string text = DrawnText();
        Execute("wait 6");
        ads->PressClose();
        Execute("wait 0.2");
        return text;
    }
    // Every text run drawn, without spaces (a wrapped sentence is drawn a line at a time).
    std::string DrawnText() {
        device.Reset();
        renderer.Render(world());
        std::string all = device.AllText();
        std::erase(all, ' ');
        return all;
    }
    std::shared_ptr<net::HouseAdSdk> ads = std::make_shared<net::HouseAdSdk>(HouseAdTipSettings());
};

TEST_F(HouseAdTips, TheHouseAdsShowTheGamesOwnTipsInTurn) {
    const std::string first = NextInterstitialText();
    EXPECT_NE(first.find("Tip"), std::string::npos);
    EXPECT_NE(first.find("twiceasfast"), std::string::npos) << first;
    EXPECT_EQ(first.find("Hungryformorefloors"), std::string::npos);
    EXPECT_NE(NextInterstitialText().find("whileyouareaway"), std::string::npos);
    EXPECT_NE(NextInterstitialText().find("goldenpizza"), std::string::npos);
    EXPECT_NE(NextInterstitialText().find("twiceasfast"), std::string::npos);  // and round again
}

TEST_F(HouseAdTips, TheTipsSpeakTheLanguageInForce) {
    InstallTranslationTables();
    world().preferences().SetInt("Lang", 14);
    const std::string text = NextInterstitialText();
    EXPECT_NE(text.find("Astuce"), std::string::npos) << text;
    EXPECT_NE(text.find("deuxfoisplusvite"), std::string::npos) << text;
    EXPECT_EQ(HouseAdTip(true, 0).headline, "Regardez jusqu'au bout");
}

}  // namespace
}  // namespace pizzeria
