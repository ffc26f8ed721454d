/*
 * Checks what the player is paid for time away, from a save with a chosen last-online stamp to the
 * window and its claim button. The stamp is compared with the fake clock when the scene starts or
 * when focus returns; a usable one opens the window, and the money is added only on claiming.
 * Stamps that cannot be used must pay nothing and still leave later returns and the per-second
 * clock working. The rate behind all of it counts only floors with a hired manager, and nothing is
 * paid until all three kinds of manager are present.
 */
#include "frame/timed_actions.h"
#include "production/offline_earnings_manager.h"
#include "scenarios/game_scene_fixture.h"

namespace pizzeria::test {
namespace {

// Two floors with hired managers (pizza values 20 and 1000, 5 s each), the elevator and delivery managers
// hired, and the given last-online stamp.
void WriteTwoFloorSave(const std::string& lastOnline) {
    // At a tenth of the live pace the floors bring 20 / 5 × 0.1 = 0.4 and 1000 / 5 × 0.1 = 20 a
    // second, 20.4 together.
    KitchenStats first = GameSceneTest::FloorRecord(1, 20, 5, true);
    KitchenStats second = GameSceneTest::FloorRecord(1, 1000, 5, true);
    PlayerSave::SaveKitcken(0, first);
    PlayerSave::SaveKitcken(1, second);
    PlayerSave::SaveKitckenManager(2);
    ElevatorManagerStats e;
    e.CurrLevel = 1, e.BaseLevelUpPrice = 300, e.MoveSpeed = 1, e.LoadTime = 125, e.MaxTakeable = 600;
    // The elevator and delivery flags are needed as well as the floors' flags, or offline earnings
    // would stay locked.
    e.BossIsUnlocked = true, e.BossLevel = 1;
    PlayerSave::SaveElevatorManagerStats(e);
    DeliveryStats d;
    d.CurrLevel = 1, d.BaseLevelUpPrice = 480, d.MoveSpeed = 1.25f, d.LoadTime = 250, d.MaxTakeable = 1000;
    d.BossIsUnlocked = true, d.BossLevel = 1;
    PlayerSave::SaveDeliveryStats(d);
    // The stamp is stored as raw text, so a case can also pass one that is not a date.
    PlayerPrefs::SetString("LastOnline", lastOnline);
    PlayerPrefs::Save();
}

// Counts back from the fixed start time of the test world, not from its running clock. A negative
// value gives a stamp in the future: -7200 lies two hours ahead.
std::string StampSecondsBeforeStart(double seconds) {
    platform::DateTime t = TestWorld::StartTime();
    t.ticks -= int64_t(seconds * platform::DateTime::TicksPerSecond);
    return t.ToGeneralText();
}

struct CountingClock : ITimeSequence {
    int starts = 0;
    void StartTimeSequence() override { ++starts; }
};

TEST_F(GameSceneTest, AnHourAwayOnTwoManagedFloorsPays20Point4ASecond) {
    StartGameOn([] { WriteTwoFloorSave(StampSecondsBeforeStart(3600)); });
    CountingClock clock;
    // Installed after the start, when the window is already open, so it counts only what the claim
    // sets off.
    GameSeams::timeSequence = &clock;
    auto* offline = Get<OfflineEarningsManager>("OfflineEarnings");
    EXPECT_TRUE(offline->isUnlocked);
    EXPECT_TRUE(offline->isOpen);
    EXPECT_EQ(TextOf("OfflineEarnings/Box/Rate"), "$20.4/s");
    EXPECT_EQ(Get<Animator>("OfflineEarnings/Window")->lastTrigger(), "Open");
    EXPECT_EQ(TextOf("OfflineEarnings/Window/Time"),
              "1 <SIZE=28>HR</size> 0 <SIZE=28>MIN</size> 0 <SIZE=28>SEC</size>");
    // 20.4 × 3600 = 73440; the extra frame is too little to show in the shortened text.
    EXPECT_EQ(TextOf("OfflineEarnings/Window/Earned"), "$73.44K");
    EXPECT_EQ(prefs().GetString("LastOnline", "unset"), "");

    // A second show while open changes nothing.
    offline->ShowOfflineEarnings();
    EXPECT_EQ(TextOf("OfflineEarnings/Window/Earned"), "$73.44K");

    Tap("OfflineEarnings/Window/ClaimButton");
    // The scene came up one frame (1/60 s) after the hour: 20.4 × (3600 + 1/60).
    EXPECT_NEAR(PlayerSave::Money(), 73440 + 20.4 / 60, 0.01);
    EXPECT_EQ(Get<Animator>("OfflineEarnings/Window")->lastTrigger(), "Close");
    EXPECT_FALSE(offline->isOpen);
    // Claiming has to start the clock once; a second start would show here as 2.
    EXPECT_EQ(clock.starts, 1);
}

TEST_F(GameSceneTest, AStampThatCannotBeReadOrLiesInTheFuturePaysNothing) {
    const struct {
        std::string stamp;
        bool damaged;  // kept aside as a damaged value; a future stamp is only a clock set back
    } cases[] = {{"not a date", true},
                 {"13/45/2026 99:00:00", true},
                 {"01/01/0001 00:00:00", true},
                 {StampSecondsBeforeStart(-7200), false},
                 {"", false}};
    for (const auto& [stamp, damaged] : cases) {
        SCOPED_TRACE(stamp);
        StartGameOn([&] { WriteTwoFloorSave(stamp); });
        auto* offline = Get<OfflineEarningsManager>("OfflineEarnings");
        EXPECT_TRUE(offline->isUnlocked);
        // An empty trigger list means that the window was never opened, not that it opened and
        // closed again.
        EXPECT_TRUE(Get<Animator>("OfflineEarnings/Window")->triggers().empty());
        EXPECT_EQ(offline->offlineEarnings, 0);
        EXPECT_EQ(prefs().GetString("LastOnline", "unset"), "");
        // A damaged stamp is copied to a key of its own before it is replaced, so its text is not
        // lost.
        EXPECT_EQ(prefs().GetString("LastOnline.unreadable", "none"), damaged ? stamp : "none");
        // Nothing is left pending: the next return is measured and paid normally.
        EXPECT_FALSE(offline->isOpen);
        // Ten seconds at 20.4 come to about 204, enough to open the window.
        PlayerPrefs::SetString("LastOnline", StampSecondsBeforeStart(10));
        offline->ShowOfflineEarnings();
        EXPECT_EQ(Get<Animator>("OfflineEarnings/Window")->lastTrigger(), "Open");
        EXPECT_GT(offline->offlineEarnings, 0);
        // The amount is only on offer so far; it reaches the player's money by the claim button,
        // which is not pressed here.
        EXPECT_EQ(PlayerSave::Money(), 0);
    }
}

TEST_F(GameSceneTest, WithoutAKitchenManagerNothingIsUnlockedAndNoWindowOpens) {
    StartGameOn([] {
        WriteTwoFloorSave(StampSecondsBeforeStart(3600));
        // Written after the full save so that these records replace its managed floors. The
        // elevator and delivery managers stay hired, which leaves the chef managers as the only
        // kind missing.
        KitchenStats unmanaged = GameSceneTest::FloorRecord(1, 20, 5, false);
        PlayerSave::SaveKitcken(0, unmanaged);
        PlayerSave::SaveKitcken(1, unmanaged);
    });
    auto* offline = Get<OfflineEarningsManager>("OfflineEarnings");
    EXPECT_FALSE(offline->isUnlocked);
    EXPECT_FALSE(Shown("OfflineEarnings/Box"));
    EXPECT_TRUE(Get<Animator>("OfflineEarnings/Window")->triggers().empty());
}

TEST_F(GameSceneTest, TheBoxShowsTheLiveRateFromTheFirstFrameWithoutAStamp) {
    // Only floor 0 has its manager, and nothing was ever stamped: the managers report before the floor is
    // served, and no window opens to show the rate.
    StartGameOn([] {
        WriteTwoFloorSave("");
        // The helper above always writes the key, so it is removed again to get a save that was
        // never stamped.
        PlayerPrefs::DeleteKey("LastOnline");
        KitchenStats managed = GameSceneTest::FloorRecord(30, 50, 5, true);
        KitchenStats unmanaged = GameSceneTest::FloorRecord(1, 1000, 5, false);
        PlayerSave::SaveKitcken(0, managed);
        PlayerSave::SaveKitcken(1, unmanaged);
    });
    EXPECT_TRUE(Shown("OfflineEarnings/Box"));
    // 50 / 5 × 0.1 = 1 from floor 0. Floor 1 would add 20 if it were counted, but it has no
    // manager.
    EXPECT_EQ(TextOf("OfflineEarnings/Box/Rate"), "$1/s");
}

// A counter of the play-time reports the per-second clock sends.
struct CountingReports : IPlayTimeService {
    int sent = 0;
    void SendTTPData() override { ++sent; }
};

TEST_F(GameSceneTest, TheClockGoesOnAfterAFocusReturnThatOpensNoWindow) {
    struct Case {
        const char* what;
        bool unlocked;
        std::string stampOnReturn;  // what "LastOnline" holds when focus comes back; empty: as the loss left it
    };
    const Case cases[] = {
        {"offline earnings still locked", false, ""},
        {"a stamp in the future", true, StampSecondsBeforeStart(-7200)},
        {"an unreadable stamp", true, "not a date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unlocked) StartGameOn([] { WriteTwoFloorSave(""); });
        else StartGame();
        CountingReports reports;
        GameSeams::playTime = &reports;
        world().QueueFocus(false);
        world().Frame(kFrame);
        // Moves the clock without playing frames, so a minute passes while the game itself stands
        // still.
        game->clock().Advance(60);
        if (!c.stampOnReturn.empty()) PlayerPrefs::SetString("LastOnline", c.stampOnReturn);
        world().QueueFocus(true);
        world().Frame(kFrame);
        EXPECT_FALSE(Get<OfflineEarningsManager>("OfflineEarnings")->isOpen);
        // Drops the reports sent before and during the focus change, so that only those after the
        // return count.
        reports.sent = 0;
        // Two and a half seconds hold at least two ticks of the per-second clock, wherever in a
        // second they begin.
        Run(2.5);
        EXPECT_GE(reports.sent, 2);
        EXPECT_EQ(prefs().GetString("LastOnline", ""), platform::DateTime::Now().ToGeneralText());
        GameSeams::playTime = nullptr;
    }
}

// Needs no scene, as the text comes from a static function. Hours do not roll over into days: 26
// hours, 5 minutes and 9 seconds keep the 26.
TEST(OfflineTimeText, CountsEveryWholeHourThenMinutesAndSeconds) {
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {
        {0, "0 <SIZE=28>HR</size> 0 <SIZE=28>MIN</size> 0 <SIZE=28>SEC</size>"},
        {59, "0 <SIZE=28>HR</size> 0 <SIZE=28>MIN</size> 59 <SIZE=28>SEC</size>"},
        {26 * 3600 + 5 * 60 + 9, "26 <SIZE=28>HR</size> 5 <SIZE=28>MIN</size> 9 <SIZE=28>SEC</size>"},
    };
    // A part of a second is added to each case and must not change the text.
    for (const auto& c : cases)
        EXPECT_EQ(OfflineEarningsManager::TimeAwayText(c.seconds * platform::DateTime::TicksPerSecond + 4999999), c.text);
}

}  // namespace
}  // namespace pizzeria::test
