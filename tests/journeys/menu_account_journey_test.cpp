#include <sstream>

#include "journeys/menu_journey.h"

namespace pizzeria::test {
namespace {

using AccountJourney = MenuJourney;

// Sign-up with the newsletter: the pop-up's Subscribe sends the signed-up address once (the form that held
// it is gone by then) and closes; the player's name takes the log-in button's place.
TEST_F(AccountJourney, SignUpWithTheNewsletterStoresTheAddressOnTheServer) {
    OpenMenu();
    SignUp("Marco", "marco@example.com", "margherita");
    EXPECT_TRUE(AuthenticationManager::IsLoggedIn());
    EXPECT_FALSE(Object("Canvas/LogInButton"));
    EXPECT_FALSE(Object("Canvas/AccountWindow"));
    EXPECT_TRUE(Shown("Canvas/AccountChip"));
    EXPECT_EQ(TextOf("Canvas/AccountChip/Name"), "Marco");

    Tap("Canvas/NewsletterPopUp/Panel/SubscribeButton");
    Wait(0.5);
    EXPECT_FALSE(Shown("Canvas/NewsletterPopUp/Panel"));
    std::string error;
    EXPECT_FALSE(player->Tap("Canvas/NewsletterPopUp/Panel/SubscribeButton", error));  // gone with its pop-up

    EXPECT_EQ(Query("SELECT contact_email FROM accounts WHERE username = 'Marco'"),
              std::vector<std::string>{"marco@example.com"});
    EXPECT_EQ(Query("SELECT fields FROM form_rows WHERE form = 'newsletter'"),
              std::vector<std::string>{R"([["entry.1779638590","marco@example.com"],["entry.1648702734","Subscribe"]])"});
}

// The name on the chip offers the log-out; the menu comes back with the log-in button, and a log-in by name
// puts the name back.
TEST_F(AccountJourney, LogOutFromTheChipThenLogInByName) {
    OpenMenu();
    SignUp("Luigi", "luigi@example.com", "quattro4");
    Tap("Canvas/NewsletterPopUp/Panel/CloseButton");
    Wait(0.5);
    Tap("Canvas/AccountChip");
    Wait(0.5);
    EXPECT_EQ(TextOf("Canvas/AccountPopUp/Panel/Name"), "Luigi");
    Tap("Canvas/AccountPopUp/Panel/LogOutButton");
    Wait(0.5);
    EXPECT_FALSE(AuthenticationManager::IsLoggedIn());
    EXPECT_FALSE(prefs().HasKey("PlayerID"));
    EXPECT_TRUE(Shown("Canvas/LogInButton"));
    EXPECT_FALSE(Shown("Canvas/AccountChip"));

    Tap("Canvas/LogInButton");
    Wait(0.5);
    Type("Canvas/AccountWindow/Panel/LogIn/UserName", "Luigi");
    Type("Canvas/AccountWindow/Panel/LogIn/Password", "quattro4");
    Tap("Canvas/AccountWindow/Panel/LogIn/LogInButton");
    Wait(0.5);
    EXPECT_TRUE(AuthenticationManager::IsLoggedIn());
    EXPECT_FALSE(Shown("Canvas/AccountWindow/Panel"));
    EXPECT_FALSE(Shown("Canvas/LogInButton"));
    EXPECT_TRUE(Shown("Canvas/AccountChip"));
    EXPECT_EQ(TextOf("Canvas/AccountChip/Name"), "Luigi");
    EXPECT_EQ(prefs().GetString("PlayerID", "").size(), 36u);
}

// A fresh menu of a device that logged in before logs in by itself and shows who is logged in.
TEST_F(AccountJourney, TheDeviceLogInShowsTheName) {
    OpenMenu();
    SignUp("Peppe", "peppe@example.com", "diavola6");
    ASSERT_EQ(prefs().GetString("PlayerID", "").size(), 36u);
    Restart();
    world().LoadSceneNow("MainMenuScene");
    Wait(0.5);
    EXPECT_TRUE(AuthenticationManager::IsLoggedIn());
    EXPECT_TRUE(Shown("Canvas/AccountChip"));
    EXPECT_EQ(TextOf("Canvas/AccountChip/Name"), "Peppe");
}

}  // namespace
}  // namespace pizzeria::test

namespace pizzeria::test {
namespace {

// The menu script mode says which line went wrong, and why, instead of playing on.
TEST_F(MenuJourney, AScriptStopsAtItsFirstBadLineAndSaysWhy) {
    world().LoadSceneNow("MainMenuScene");
    Wait(0.5);
    struct Case {
        const char* line;
        const char* error;  // empty: the line is fine
    };
    const Case cases[] = {
        {"# a comment", ""},
        {"", ""},
        {"wait 0.2", ""},
        {"tap Canvas/PlayButton", "Canvas/PlayButton is covered or hidden (under Canvas/NewsWindow/Panel)"},
        {"tap Canvas/Nothing", "nothing to tap named Canvas/Nothing"},
        {"type chef", "no entry has the focus to type into"},
        {"wait soon", "wait needs a number of seconds"},
        {"wheel Canvas/NewsWindow/Panel", "wheel needs an object's name and a number"},
        {"jump Canvas/PlayButton", "unknown command jump"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(player->RunLine(c.line, error), *c.error == 0) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << ": " << error;
    }
    std::istringstream script("tap Canvas/NewsWindow/Panel/OkButton\nwait 0.5\ntap Canvas/LogInButton\nwait 0.5\n"
                              "tap Canvas/AccountWindow/Panel/LogIn/UserName\ntype Luigi Verdi\r\ntap Canvas/Gone\n");
    std::string error;
    EXPECT_FALSE(player->Run(script, error));
    EXPECT_EQ(error, "line 7: nothing to tap named Canvas/Gone");
    EXPECT_EQ(Object("Canvas/AccountWindow/Panel/LogIn/UserName")->GetComponent<InputField>()->text, "Luigi Verdi");
}

}  // namespace
}  // namespace pizzeria::test
