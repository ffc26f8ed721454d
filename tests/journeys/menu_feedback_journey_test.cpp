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

// The optional e-mail goes with the message when the player fills it in, and only then; the server keeps it.
TEST_F(FeedbackJourney, TheEmailFieldIsSentWhenFilledAndStored) {
    struct Case {
        const char* mail;
        bool sent;
    };
    for (const Case c : {Case{"", false}, Case{"   ", false}, Case{"marco@example.com", true}}) {
        SCOPED_TRACE(std::string("mail '") + c.mail + "'");
        world().LoadSceneNow("MainMenuScene");  // a window of its own for every message
        Wait(0.5);
        if (Shown("Canvas/NewsWindow/Panel")) Tap("Canvas/NewsWindow/Panel/OkButton");
        Wait(0.5);
        Tap("Canvas/FeedbackButton");
        Wait(0.5);
        Type("Canvas/FeedbackWindow/Panel/FeedbackField", "Golden crust");
        if (*c.mail) Type("Canvas/FeedbackWindow/Panel/MailField", c.mail);
        Tap("Canvas/FeedbackWindow/Panel/SendButton");
        Wait(0.5);
        const auto posts = Query("SELECT fields FROM form_rows WHERE form = 'feedback' ORDER BY id DESC LIMIT 1");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].find(R"(["entry.email",)") != std::string::npos, c.sent) << posts[0];
        if (c.sent) {
            EXPECT_NE(posts[0].find(R"(["entry.email","marco@example.com"])"), std::string::npos) << posts[0];
        }
    }
}

}  // namespace
}  // namespace pizzeria::test
