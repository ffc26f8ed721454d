#include "economy/player_save.h"
#include "journeys/menu_journey.h"
#include "services/leaderboard_manager.h"
#include "services/score_box.h"
#include "toolkit/scroll_view.h"

namespace pizzeria::test {
namespace {

class LeaderboardJourney : public MenuJourney {
protected:
    static constexpr const char* kWindow = "Canvas/LeaderboardWindow/Panel";
    std::string Row(int position, const char* part) {
        return TextOf(std::string(kWindow) + "/Viewport/Content/Row" + std::to_string(position) + "/" + part);
    }
    ScrollView* Scroll() { return Object(std::string(kWindow) + "/Viewport")->GetComponent<ScrollView>(); }
    // The screen y (pixels, down) of a row's top edge, as drawn now.
    float TopOf(int position) {
        Vec2 p;
        player->PixelOf(Object(std::string(kWindow) + "/Viewport/Content/Row" + std::to_string(position)), p);
        return p.y - 40 * player->renderer().uiScale();
    }
};

// A hundred players: every row numbered at an even step, the list scrolled to its end by dragging and by the
// wheel, never past it, and the player's own row marked.
TEST_F(LeaderboardJourney, AHundredScoresScrollToTheLastAndMarkThePlayersOwnRow) {
    OpenMenu();
    SignUp("Marco", "marco@example.com", "margherita");
    Tap("Canvas/NewsletterPopUp/Panel/CloseButton");
    Wait(0.5);
    // The player's building stands at 120 levels; 99 players of other devices around it.
    KitchenStats floor;
    floor.CurrentLevel = 120;
    PlayerSave::SaveKitckenManager(0);
    PlayerSave::SaveKitcken(0, floor);
    SeedPlayers(99, [](int i) { return "Chef " + std::to_string(i + 1); }, [](int i) { return 1000 - 10 * i; });

    LeaderboardManager::Instance->OpenLeaderboardButton();  // what the button does, watched before the answer
    world().Frame(MenuScriptPlayer::kFrame);
    EXPECT_TRUE(Shown(std::string(kWindow) + "/Loading"));
    Wait(0.5);
    Tap(std::string(kWindow) + "/CloseButton");
    Wait(0.5);
    Tap("Canvas/LeaderboardButton");
    Wait(0.5);
    EXPECT_FALSE(Shown(std::string(kWindow) + "/Loading"));
    EXPECT_EQ(prefs().GetInt(LeaderboardManager::BEST_SENT_KEY, 0), 120);  // taken by the backend
    for (int pos = 1; pos <= 100; ++pos) EXPECT_EQ(Row(pos, "Position"), std::to_string(pos));
    EXPECT_EQ(Row(1, "Name"), "Chef 1");
    EXPECT_EQ(Row(1, "Score"), "1000");
    const float step = TopOf(2) - TopOf(1);
    EXPECT_GT(step, 0);
    for (int pos = 2; pos < 100; ++pos) EXPECT_NEAR(TopOf(pos + 1) - TopOf(pos), step, 0.5f) << "row " << pos;
    // Marco's 120 comes after the 89 players with more.
    int mine = 0;
    for (int pos = 1; pos <= 100; ++pos)
        if (Object(std::string(kWindow) + "/Viewport/Content/Row" + std::to_string(pos))->GetComponent<ScoreBox>()->mine())
            mine = mine ? -1 : pos;
    EXPECT_EQ(mine, 90);
    EXPECT_EQ(Row(90, "Name"), "Marco");

    std::string error;
    const std::string viewport = std::string(kWindow) + "/Viewport";
    ASSERT_TRUE(player->Drag(viewport, 300, error)) << error;  // a finger pushes the list up
    EXPECT_GT(Scroll()->position(), 0);
    const float dragged = Scroll()->position();
    ASSERT_TRUE(player->Wheel(viewport, -2, error)) << error;  // the wheel turned towards the player
    EXPECT_GT(Scroll()->position(), dragged);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(player->Wheel(viewport, -3, error)) << error;
    EXPECT_FLOAT_EQ(Scroll()->position(), Scroll()->maxPosition());
    // The last row sits whole at the bottom of the viewport.
    Vec2 middle;
    player->PixelOf(Object(viewport), middle);
    const float k = player->renderer().uiScale(), bottom = middle.y + 600 * k, lastBottom = TopOf(100) + 80 * k;
    EXPECT_LE(lastBottom, bottom + 0.5f);
    EXPECT_GT(lastBottom, bottom - 88 * k);
    ASSERT_TRUE(player->Drag(viewport, -20000, error)) << error;
    EXPECT_FLOAT_EQ(Scroll()->position(), 0);

    // Closed and opened again: one set of rows, never two.
    Tap(std::string(kWindow) + "/CloseButton");
    Wait(0.5);
    Tap("Canvas/LeaderboardButton");
    Wait(0.5);
    int rows = 0;
    for (const auto& o : world().objects())
        if (!o->IsDestroyed() && o->GetComponent<ScoreBox>() && o->activeInHierarchy()) ++rows;
    EXPECT_EQ(rows, 100);
}

// A submission the backend did not take leaves the mark where it was, so the score goes again next time; the
// window says the list could not be fetched instead of loading for ever.
TEST_F(LeaderboardJourney, AFailedSubmissionIsSentAgainAndTheWindowSaysSo) {
    OpenMenu();
    SignUp("Luigi", "luigi@example.com", "quattro4");
    Tap("Canvas/NewsletterPopUp/Panel/CloseButton");
    Wait(0.5);
    KitchenStats floor;
    floor.CurrentLevel = 42;
    PlayerSave::SaveKitckenManager(0);
    PlayerSave::SaveKitcken(0, floor);
    server.Stop();  // the services are down
    Tap("Canvas/LeaderboardButton");
    Wait(0.5);
    EXPECT_EQ(prefs().GetInt(LeaderboardManager::BEST_SENT_KEY, 0), 0);
    EXPECT_FALSE(Shown(std::string(kWindow) + "/Loading"));
    EXPECT_TRUE(Shown(std::string(kWindow) + "/LoadFailed"));

    Restart(true);  // a later start, the services back: the device logs in by itself
    world().LoadSceneNow("MainMenuScene");
    Wait(0.5);
    ASSERT_TRUE(AuthenticationManager::IsLoggedIn());
    Tap("Canvas/LeaderboardButton");
    Wait(0.5);
    EXPECT_EQ(prefs().GetInt(LeaderboardManager::BEST_SENT_KEY, 0), 42);
    EXPECT_EQ(Row(1, "Name"), "Luigi");
    EXPECT_EQ(Row(1, "Score"), "42");
    EXPECT_TRUE(Object(std::string(kWindow) + "/Viewport/Content/Row1")->GetComponent<ScoreBox>()->mine());
    EXPECT_FALSE(Shown(std::string(kWindow) + "/Viewport/Content/Row2"));
}

}  // namespace
}  // namespace pizzeria::test
