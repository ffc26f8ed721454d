/*
 * Runs the GameManager in a small scene against recorded services and a scripted HTTP client. It
 * covers the cadence of ads and rating, the per-second clock that stamps LastOnline, the pause on
 * focus loss and the return from it, the ad interval fetched from remote configuration, and a
 * second manager after a scene load. Tests call Load, advance game time in fixed frames and
 * compare the recorded calls with exact times. The services are global pointers into the fixture,
 * set before a scene loads and cleared afterwards.
 */
#include "game/game_manager.h"

#include <gtest/gtest.h>

#include "frame/awake_manager.h"
#include "frame/game_seams.h"
#include "frame/update_manager.h"
#include "production/offline_earnings_manager.h"
#include "support/test_world.h"

using namespace pizzeria;

namespace {
// Stands in for four services at once and writes to one list, so the order of calls across
// services can be checked too. The callback given to ShowInterstitialAd is dropped and never runs.
struct Recorder : ISoundService, IAdService, IRatingService, IPlayTimeService {
    std::vector<std::pair<double, std::string>> calls;  // game time, call
    void Note(const char* what) { calls.emplace_back(Time::timeAsDouble(), what); }
    void Mute() override { Note("mute"); }
    void Unmute() override { Note("unmute"); }
    void ClickSFX() override { Note("click"); }
    void PlaySellPizzaSFX() override { Note("sell"); }
    void ShowInterstitialAd(std::function<void()>) override { Note("ad"); }
    void ShowRatingPopUp() override { Note("rating"); }
    void SendTTPData() override { Note("ttp"); }
    // The times are compared for equality. That works because the tests that use it step in halves
    // or quarters of a second, which add up exactly in binary.
    std::vector<double> TimesOf(const std::string& what) const {
        std::vector<double> t;
        for (auto& [at, c] : calls)
            if (c == what) t.push_back(at);
        return t;
    }
};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        http = std::make_shared<ScriptedHttpClient>();
        HttpClient::Install(http);
        // Scripted answers are delivered by Poll, so a response arrives only while the world runs
        // frames.
        env.world.AddPoller([] { HttpClient::Current().Poll(); });
        GameSeams::sound = &rec;
        GameSeams::ads = &rec;
        GameSeams::rating = &rec;
        GameSeams::playTime = &rec;
    }
    // Runs before the members are destroyed. rec goes before env, so the pointers to it must be
    // cleared while it still exists.
    void TearDown() override {
        GameSeams::sound = nullptr;
        GameSeams::ads = nullptr;
        GameSeams::rating = nullptr;
        GameSeams::playTime = nullptr;
        HttpClient::Install(nullptr);
    }
    // A stored FirstPlay marks a game that has been played before. It must be written before the
    // scene loads, as the manager's waking decides from it.
    void Load(bool firstPlay) {
        if (!firstPlay) PlayerPrefs::SetInt("FirstPlay", 1);
        env.world.RegisterScene("GameScene", 1, [this](World& w) {
            auto* um = w.CreateGameObject("UpdateManager");
            um->AddComponent<UpdateManager>();
            auto* oe = w.CreateGameObject("OfflineEarningsManager");
            offline = oe->AddComponent<OfflineEarningsManager>();
            auto* gm = w.CreateGameObject("GameManager");
            manager = gm->AddComponent<GameManager>();
            // The AwakeManager wakes in list order: the dispatcher and the offline earnings come
            // before the manager that works with them.
            w.CreateGameObject("AwakeManager")->AddComponent<AwakeManager>()->objs = {um, oe, gm};
        });
        env.world.LoadSceneNow("GameScene");
    }
    const std::string adsUrl = GameManager::configurationHost + "/RemoteConfig/Tovarro/adsEach";
    test::TestWorld env;
    std::shared_ptr<ScriptedHttpClient> http;
    Recorder rec;
    GameManager* manager = nullptr;
    OfflineEarningsManager* offline = nullptr;
};
}  // namespace

TEST_F(GameManagerTest, FirstRunGivesTheFirstSlotToTheRatingThenAdsEveryInterval) {
    Load(true);
    EXPECT_TRUE(PlayerSave::IsFirstPlay);
    env.world.Advance(521, 0.5f);  // the scene's first frame, where the cadence is scheduled, ends at 0.5 s
    // The first slot is 120 s after scheduling, 0.5 + 120 = 120.5, and on a first run it goes to
    // the rating. Ads follow at the default interval of 200 s: 320.5 and 520.5, just inside the
    // 521 s.
    EXPECT_EQ(rec.TimesOf("rating"), (std::vector<double>{120.5}));
    EXPECT_EQ(rec.TimesOf("ad"), (std::vector<double>{320.5, 520.5}));
}

TEST_F(GameManagerTest, LaterRunsAskForAnAdAtTheFirstSlot) {
    Load(false);
    env.world.Advance(121, 0.5f);
    EXPECT_FALSE(PlayerSave::IsFirstPlay);
    EXPECT_EQ(rec.TimesOf("ad"), (std::vector<double>{120.5}));
    EXPECT_TRUE(rec.TimesOf("rating").empty());
}

TEST_F(GameManagerTest, PerSecondClockReportsAndStampsLastOnline) {
    Load(false);
    env.world.Advance(3.5, 0.25f);  // the clock starts with the first frame, at 0.25 s
    EXPECT_EQ(rec.TimesOf("ttp"), (std::vector<double>{1.25, 2.25, 3.25}));
    // The last tick, at 3.25 s, made the stamp, which holds whole seconds.
    EXPECT_EQ(PlayerPrefs::GetString("LastOnline"), "01/02/2027 12:00:03");
}

TEST_F(GameManagerTest, FocusLossPausesEverythingAndFocusReturnSchedulesAdsAfterForty) {
    http->OnText(adsUrl, "150");
    Load(false);
    env.world.Advance(10, 0.5f);
    EXPECT_EQ(manager->AD_INTERESTIAL_EACH, 150.0f);  // fetched, used from the next schedule on
    rec.calls.clear();
    env.world.QueueFocus(false);
    env.world.Frame(0.5f);
    EXPECT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].second, "ttp");
    EXPECT_EQ(rec.calls[1].second, "mute");
    // The loss falls between 10 and 10.5 s of play; cut to whole seconds, both give 12:00:10.
    EXPECT_EQ(PlayerPrefs::GetString("LastOnline"), "01/02/2027 12:00:10");
    EXPECT_FALSE(UpdateManager::Instance->enabled());
    EXPECT_FALSE(manager->IsInvoking("ShowAd"));

    env.clock().Advance(3600);  // an hour away; the stamp keeps the time of the loss
    env.world.Advance(200, 0.5f);
    EXPECT_TRUE(rec.TimesOf("ttp").size() == 1);
    EXPECT_EQ(PlayerPrefs::GetString("LastOnline"), "01/02/2027 12:00:10");

    rec.calls.clear();
    // Offline earnings must be unlocked for the return to open their window.
    offline->isUnlocked = true;
    env.world.QueueFocus(true);
    env.world.Frame(0.5f);
    const double back = Time::timeAsDouble();
    EXPECT_EQ(rec.calls[0].second, "unmute");
    EXPECT_TRUE(offline->isOpen);  // the earnings of the hour away are shown
    EXPECT_EQ(PlayerPrefs::GetString("LastOnline"), "");
    EXPECT_TRUE(UpdateManager::Instance->enabled());
    env.world.Advance(400, 0.5f);
    // The first ad comes 40 s after the return and the next ones at the fetched interval of 150 s:
    // 40, 190, 340. The one after that, at 490, lies beyond the 400 s.
    EXPECT_EQ(rec.TimesOf("ad"), (std::vector<double>{back + 40, back + 190, back + 340}));
    EXPECT_TRUE(rec.TimesOf("ttp").empty());  // the clock stays stopped until the offline claim
    manager->StartTimeSequence();
    EXPECT_EQ(rec.TimesOf("ttp").size(), 1u);  // goes on at once from where it stood
    // A second start while the sequence runs must not add another: two seconds bring two more
    // reports, 1 + 2 = 3, where two sequences would give more.
    manager->StartTimeSequence();
    env.world.Advance(2, 0.5f);
    EXPECT_EQ(rec.TimesOf("ttp").size(), 3u);  // one step per second, never two sequences
}

// A successful answer that is not a finite number above zero sets the default of 200, while a
// failed request leaves the value alone. Blanks around a number are accepted. 1e60 is beyond the
// range of a float and counts as unusable.
TEST_F(GameManagerTest, RemoteIntervalBodies) {
    struct Case {
        const char* body;
        bool succeeded;
        float expected;
    };
    for (const Case& c : {Case{"150", true, 150}, Case{"abc", true, 200}, Case{" 90\n", true, 90}, Case{"", true, 200},
                          Case{"0", true, 200}, Case{"-5", true, 200}, Case{"inf", true, 200}, Case{"nan", true, 200},
                          Case{"1e60", true, 200}, Case{"150", false, 77}}) {
        test::TestWorld local;
        auto scripted = std::make_shared<ScriptedHttpClient>();
        HttpClient::Install(scripted);
        // The fixture's poller runs only with env's frames, so the local world needs its own.
        local.world.AddPoller([] { HttpClient::Current().Poll(); });
        const std::string body = c.body;
        const bool ok = c.succeeded;
        // Body and result are captured by copy because the installed client, and this answer with
        // it, outlives the loop's iteration.
        scripted->On(adsUrl, [body, ok](auto&&...) { return ScriptedHttpClient::Answer{ok, ok ? 200L : 500L, body}; });
        auto* gm = local.world.CreateGameObject("GameManager")->AddComponent<GameManager>();
        // 77 is neither the default nor one of the bodies, so an untouched value can be told from
        // a reset one.
        gm->AD_INTERESTIAL_EACH = 77;
        gm->MyAwake();
        local.world.Advance(1, 0.5f);
        EXPECT_EQ(gm->AD_INTERESTIAL_EACH, c.expected) << "body '" << c.body << "'";
    }
}

TEST_F(GameManagerTest, SecondManagerRemovesItselfWhenTheFirstSurvivesLoads) {
    env.world.RegisterScene("GameScene", 1, [](World& w) {
        auto* gm = w.CreateGameObject("GameManager");
        // Makes the first manager survive the second load, so the scene's new copy meets an
        // existing Instance.
        gm->AddComponent<GameManager>()->dontDestroyOnLoad = true;
        w.CreateGameObject("AwakeManager")->AddComponent<AwakeManager>()->objs = {gm};
    });
    env.world.LoadSceneNow("GameScene");
    GameManager* first = GameManager::Instance.get();
    env.world.LoadScene("GameScene");
    // Two frames are enough for the requested load to happen and for the second copy to disappear.
    env.world.Frame(0.1f);
    env.world.Frame(0.1f);
    EXPECT_EQ(GameManager::Instance.get(), first);
    int managers = 0;
    for (auto& o : env.world.objects())
        if (o->GetComponent<GameManager>()) ++managers;
    EXPECT_EQ(managers, 1);
}

TEST_F(GameManagerTest, SignUpShortcutRequestsTheAccountWindowAndGoesToTheMenu) {
    bool menu = false;
    env.world.RegisterScene("MainMenuScene", 0, [&](World&) { menu = true; });
    Load(false);
    manager->ReturnToMenuAndSignUp();
    env.world.Frame(0.1f);
    EXPECT_TRUE(DataBetweenScene::OpenAccountWindow);
    EXPECT_TRUE(menu);
    // The flag is static and would carry over into later tests.
    DataBetweenScene::OpenAccountWindow = false;
}
