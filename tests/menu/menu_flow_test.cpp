/*
 * Plays through the main menu as built by the real scene code: its controls, windows, badge,
 * credits and sound icons, and the ways to the game and back. Input is sent to an object or a
 * manager's method is called, then frames are run, since scene changes and animations only take
 * effect there. Windows are judged by the triggers their Animator received. State that outlives a
 * scene sits in the preferences and in DataBetweenScene, and several tests open the menu twice to
 * see what is left of it.
 */
#include "menu/credits_controller.h"
#include "menu/main_menu_manager.h"
#include "menu/main_menu_ui_manager.h"
#include "menu_scene_fixture.h"
#include "platform/render/ui_rect.h"
#include "production/golden_pizza.h"
#include "toolkit/magic_button.h"

using namespace pizzeria;
using namespace pizzeria::test;

namespace {
using Kind = World::PointerKind;
using Triggers = std::vector<std::string>;
}  // namespace

TEST_F(MenuSceneTest, EveryControlOfTheMenuIsThere) {
    OpenMenu();
    for (const char* name :
         {"Canvas/PlayButton", "Canvas/CreditsButton", "Canvas/GoldenPizzaBox", "Canvas/MusicButton", "Canvas/SFXButton",
          "Canvas/Languages/Dutch", "Canvas/Languages/English", "Canvas/Languages/French", "Canvas/Languages/German",
          "Canvas/Languages/Italian", "Canvas/Languages/Spanish", "Canvas/NewsWindow", "Canvas/CreditsWindow",
          "Canvas/LogInButton", "Canvas/AccountWindow", "Canvas/LeaderboardButton", "Canvas/LeaderboardWindow",
          "Canvas/FeedbackButton", "Canvas/FeedbackWindow", "Canvas/MessageFromDevWindow", "AudioManager",
          "MainMenuManager", "MainMenuUIManager", "MagicInputManager"})
        EXPECT_TRUE(Object(name)) << name;
    EXPECT_EQ(TextOf("Canvas/PlayButton/Label"), "Play");
}

TEST_F(MenuSceneTest, PlayLoadsTheGameScene) {
    OpenMenu();
    // Pressing down is enough, no release is needed. The scene changes during the next frame, not
    // inside the call.
    world().SendPointer(Object("Canvas/PlayButton"), Kind::Down);
    world().Frame(kFrame);
    EXPECT_EQ(world().activeScene().name, "GameScene");
    EXPECT_TRUE(Object("Main Camera"));
}

TEST_F(MenuSceneTest, GoldenPizzaBadgeShowsTheCount) {
    struct Case {
        int stored;  // -1: absent
        bool shown;
        const char* text;
    } cases[] = {{-1, false, ""}, {0, false, ""}, {3, true, "x3"}, {12, true, "x12"}};
    // No entry and a stored 0 look the same: the box is hidden and its text is empty. From 1 up it
    // shows "x" and the count.
    for (const Case& c : cases) {
        env.prefs().DeleteAll();
        if (c.stored >= 0) env.prefs().SetInt("GoldenPizza", c.stored);
        OpenMenu();
        EXPECT_EQ(IsShown(Object("Canvas/GoldenPizzaBox")), c.shown) << c.stored;
        EXPECT_EQ(TextOf("Canvas/GoldenPizzaBox/Count"), c.text);
    }
}

TEST_F(MenuSceneTest, NewsWindowOpensOncePerVersion) {
    OpenMenu();
    EXPECT_EQ(TriggersOf("Canvas/NewsWindow"), Triggers{"Open"});
    EXPECT_EQ(env.prefs().GetFloat("GameVersion"), 1.0f);
    // Loading builds new objects, so the trigger list starts empty and shows only what this start
    // did.
    OpenMenu();  // same build, started again
    EXPECT_TRUE(TriggersOf("Canvas/NewsWindow").empty());
    env.prefs().SetFloat("GameVersion", 0.9f);  // an older build showed it
    OpenMenu();
    EXPECT_EQ(TriggersOf("Canvas/NewsWindow"), Triggers{"Open"});
}

TEST_F(MenuSceneTest, NewsWindowPanelShowsOnlyWhileOpen) {
    OpenMenu();
    world().Frame(kFrame);
    EXPECT_TRUE(IsShown(Object("Canvas/NewsWindow/Panel")));
    EXPECT_FALSE(IsShown(Object("Canvas/CreditsWindow/Panel")));
    world().SendPointer(Object("Canvas/NewsWindow/Panel/OkButton"), Kind::Down);
    // The panel stays visible while it closes, so half a second passes before it is checked.
    world().Advance(0.5, kFrame);
    EXPECT_FALSE(IsShown(Object("Canvas/NewsWindow/Panel")));
}

TEST_F(MenuSceneTest, CreditsScrollStartsAfterTheDelayAndResetsOnClose) {
    OpenMenu();
    auto* content = Object("Canvas/CreditsWindow/Panel/Viewport/Content")->GetComponent<platform::render::UiRect>();
    const float start = content->anchoredPosition.y;
    auto* credits = MainMenuUIManager::Instance->gameObject().GetComponent<CreditsController>();

    credits->OpenCreditsButton();
    credits->OpenCreditsButton();  // twice: registered once
    // The scroll waits 1.5 s. At 1.4 s nothing may have moved; at 2.5 s about one second of
    // scrolling has passed.
    world().Advance(1.4, kFrame);
    EXPECT_EQ(content->anchoredPosition.y, start);
    world().Advance(1.1, kFrame);  // about one second of scrolling
    // The speed is 30 units a second, and three frames of slack allow 1.5 units. Had the second
    // open call registered the scroll again, it would be near 60.
    EXPECT_NEAR(content->anchoredPosition.y - start, 30.0f, 30.0f * 3 * kFrame);
    credits->CloseCreditsButton();
    EXPECT_EQ(content->anchoredPosition.y, start);
    // The close has to end the scroll too, not just reset it, or the content would move again
    // during these two seconds.
    world().Advance(2, kFrame);
    EXPECT_EQ(content->anchoredPosition.y, start);

    credits->OpenCreditsButton();
    world().Advance(1.0, kFrame);
    credits->CloseCreditsButton();  // within 1.5 s: the scroll never starts
    world().Advance(3, kFrame);
    EXPECT_EQ(content->anchoredPosition.y, start);
    // Both of the first two calls reach the Animator, although only one scroll was started.
    EXPECT_EQ(TriggersOf("Canvas/CreditsWindow"), (Triggers{"Open", "Open", "Close", "Open", "Close"}));
}

TEST_F(MenuSceneTest, SignUpShortcutFromTheGameOpensTheAccountWindowOnce) {
    world().LoadSceneNow("GameScene");
    world().Frame(kFrame);
    // Leaves its request in a static flag, which survives the change of scene. The first frame
    // switches to the menu, and by the end of the second the menu has opened the window and
    // cleared the flag.
    GameManager::Instance->ReturnToMenuAndSignUp();
    world().Frame(kFrame);
    EXPECT_EQ(world().activeScene().name, "MainMenuScene");
    world().Frame(kFrame);
    EXPECT_FALSE(DataBetweenScene::OpenAccountWindow);
    EXPECT_EQ(TriggersOf("Canvas/AccountWindow"), Triggers{"Open"});
    OpenMenu();
    EXPECT_TRUE(TriggersOf("Canvas/AccountWindow").empty());
}

TEST_F(MenuSceneTest, LoggedInPlayerKeepsTheRequest) {
    accounts.logged = true;
    DataBetweenScene::OpenAccountWindow = true;
    OpenMenu();
    // The menu clears the flag only when it opens the window, so for a logged-in player it stays
    // set.
    EXPECT_TRUE(DataBetweenScene::OpenAccountWindow);
    EXPECT_TRUE(TriggersOf("Canvas/AccountWindow").empty());
}

TEST_F(MenuSceneTest, BackgroundMutesTheMenuWithoutTouchingTheStoredLevels) {
    // With -80 stored the music is off from the start. That tells restoring the stored levels
    // apart from turning everything on: after the focus returns, the effects icon is on but the
    // music icon still off.
    env.prefs().SetFloat("Music", -80);
    OpenMenu();
    world().QueueFocus(false);
    world().Frame(kFrame);
    EXPECT_EQ(TextOf("Canvas/PlayButton/Label"), "Play");
    EXPECT_EQ(Object("Canvas/SFXButton")->GetComponent<Image>()->sprite, "sfx_off");
    world().QueueFocus(true);
    world().Frame(kFrame);
    EXPECT_EQ(Object("Canvas/SFXButton")->GetComponent<Image>()->sprite, "sfx_on");
    EXPECT_EQ(Object("Canvas/MusicButton")->GetComponent<Image>()->sprite, "music_off");
    EXPECT_EQ(env.prefs().GetFloat("Music"), -80);
    EXPECT_EQ(env.prefs().GetFloat("SFX"), 0);
}

TEST_F(MenuSceneTest, GoldenPizzaResetReturnsToAFreshMenuWithTheBadge) {
    device.code = LanguageCode::French;
    OpenMenu();
    EXPECT_EQ(env.prefs().GetInt("Lang"), 14);
    world().SendPointer(Object("Canvas/PlayButton"), Kind::Down);
    world().Frame(kFrame);
    ASSERT_EQ(world().activeScene().name, "GameScene");
    // Accepting wipes the preferences and leaves one golden pizza. The first frame brings the menu
    // back, and the second lets it fill the badge and choose its language.
    Object("HUD/GoldenPizza")->GetComponent<GoldenPizza>()->AcceptButton();
    world().Frame(kFrame);
    ASSERT_EQ(world().activeScene().name, "MainMenuScene");
    world().Frame(kFrame);
    EXPECT_EQ(TextOf("Canvas/GoldenPizzaBox/Count"), "x1");
    EXPECT_TRUE(IsShown(Object("Canvas/GoldenPizzaBox")));
    EXPECT_EQ(TriggersOf("Canvas/NewsWindow"), Triggers{"Open"});  // the wipe took "GameVersion" too
    EXPECT_EQ(env.prefs().GetInt("Lang"), 14);                      // the device language again
    EXPECT_EQ(TextOf("Canvas/PlayButton/Label"), "Jouer");
}
