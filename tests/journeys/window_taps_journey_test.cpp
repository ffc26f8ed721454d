#include "journeys/menu_journey.h"

namespace pizzeria::test {
namespace {

// A menu window on its way out takes no tap: the player taps its close button and at once where its main button
// was (in the same frame, or the next ones), and nothing is pressed and nothing sent; once it is gone, that place
// reaches the menu behind it.
struct ClosingWindow {
    const char* name;
    const char* window;
    std::function<void(MenuJourney&)> open;
    const char* mainButton;
    const char* sentForm;     // what its main button would post to the server
    const char* behindOpens;  // what the menu's Leaderboard button opens for this player
};
void PrintTo(const ClosingWindow& w, std::ostream* os) { *os << w.name; }

class ClosingMenuWindow : public MenuJourney, public ::testing::WithParamInterface<std::tuple<ClosingWindow, int>> {};

TEST_P(ClosingMenuWindow, TakesNoTapUntilItIsGone) {
    const auto& [kind, framesBetween] = GetParam();
    OpenMenu();
    kind.open(*this);
    const std::string window = std::string("Canvas/") + kind.window;
    ASSERT_TRUE(Shown(window + "/Panel"));
    platform::Vec2 close, main;
    ASSERT_TRUE(player->PixelOf(Object(window + "/Panel/CloseButton"), close));
    ASSERT_TRUE(player->PixelOf(Object(window + "/Panel/" + kind.mainButton), main));

    player->TapAt(close, framesBetween);
    player->TapAt(main);
    Wait(0.5);
    EXPECT_TRUE(Query(std::string("SELECT fields FROM form_rows WHERE form = '") + kind.sentForm + "'").empty());
    EXPECT_FALSE(Shown(window + "/Panel"));

    // Gone, it leaves the place to the menu's button drawn there.
    ASSERT_EQ(player->Under(main), Object("Canvas/LeaderboardButton"));
    player->TapAt(main);
    Wait(0.5);
    EXPECT_TRUE(Shown(std::string("Canvas/") + kind.behindOpens + "/Panel"));
}

const ClosingWindow kClosingWindows[] = {
    {"NewsletterPopUp", "NewsletterPopUp",
     [](MenuJourney& j) { j.SignUp("Marco", "marco@example.com", "margherita"); }, "SubscribeButton", "newsletter",
     "LeaderboardWindow"},
    {"FeedbackWindow", "FeedbackWindow",
     [](MenuJourney& j) {
         j.Tap("Canvas/FeedbackButton");
         j.Wait(0.5);
         j.Type("Canvas/FeedbackWindow/Panel/FeedbackField", "More floors, please");
     },
     "SendButton", "feedback", "CreateAccountPopUp"},
};

INSTANTIATE_TEST_SUITE_P(Windows, ClosingMenuWindow,
                         ::testing::Combine(::testing::ValuesIn(kClosingWindows), ::testing::Values(0, 2)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) == 0 ? "_SameFrame" : "_NextFrames");
                         });

// A window still growing open takes a tap on the button drawn where the finger is; the menu behind it gets
// nothing, not even at the screen's edge its shrunken panel leaves bare.
TEST_F(MenuJourney, AWindowGrowingOpenTakesTapsWhereItIsDrawn) {
    OpenMenu();
    platform::Vec2 send, logIn;
    ASSERT_TRUE(player->PixelOf(Object("Canvas/LogInButton"), logIn));
    Tap("Canvas/FeedbackButton");  // two frames: the window has only started to grow
    player->TapAt(logIn);
    ASSERT_TRUE(player->PixelOf(Object("Canvas/FeedbackWindow/Panel/SendButton"), send));
    ASSERT_EQ(player->Under(send), Object("Canvas/FeedbackWindow/Panel/SendButton"));
    player->TapAt(send);
    EXPECT_EQ(TextOf("Canvas/FeedbackWindow/Panel/ErrorMessage"), "The field is empty");
    Wait(0.5);
    EXPECT_FALSE(Shown("Canvas/CreateAccountPopUp/Panel"));  // the Leaderboard button lies behind Send
    EXPECT_FALSE(Shown("Canvas/AccountWindow/Panel"));

    // Open, it leaves the menu around its panel to the finger as before.
    ASSERT_EQ(player->Under(logIn), Object("Canvas/LogInButton"));
}

}  // namespace
}  // namespace pizzeria::test
