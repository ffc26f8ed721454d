#include "journeys/menu_journey.h"
#include "toolkit/alpha_group_fade_out.h"

namespace pizzeria::test {
namespace {

using FeedbackJourney = MenuJourney;

// A post that went through removes the feedback window; its button on the menu then does nothing (instead of
// reaching the window that is gone) until the menu is built again, which brings the window back.
TEST_F(FeedbackJourney, TheFeedbackButtonAfterAPostDoesNothingUntilTheMenuComesBack) {
    OpenMenu();
    Tap("Canvas/FeedbackButton");
    Wait(0.5);
    Tap("Canvas/FeedbackWindow/Panel/SendButton");  // nothing typed yet
    EXPECT_EQ(TextOf("Canvas/FeedbackWindow/Panel/ErrorMessage"), "The field is empty");
    Type("Canvas/FeedbackWindow/Panel/FeedbackField", "More floors, please");
    Tap("Canvas/FeedbackWindow/Panel/SendButton");
    Wait(0.5);
    EXPECT_FALSE(Object("Canvas/FeedbackWindow"));
    EXPECT_TRUE(Shown("Canvas/ThanksFeedbackPopUp/Panel"));
    const auto posts = Query("SELECT fields FROM form_rows WHERE form = 'feedback'");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find(R"(["entry.1785138206","More floors, please"])"), std::string::npos) << posts[0];

    Tap("Canvas/ThanksFeedbackPopUp/Panel/CloseButton");
    Wait(0.5);
    Tap("Canvas/FeedbackButton");
    Wait(0.5);
    EXPECT_FALSE(Object("Canvas/FeedbackWindow"));
    EXPECT_TRUE(Shown("Canvas/PlayButton"));

    world().LoadSceneNow("MainMenuScene");
    Wait(0.5);
    Tap("Canvas/FeedbackButton");
    Wait(0.5);
    EXPECT_TRUE(Shown("Canvas/FeedbackWindow/Panel"));
}

}  // namespace
}  // namespace pizzeria::test
