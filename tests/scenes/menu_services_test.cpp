/*
 * Loads the menu scene with the service wiring hooked in, then checks that the service singletons
 * exist, that the views carry their service components and that the log-in button reaches the
 * account form's validation.
 */
#include <gtest/gtest.h>

#include "menu/main_menu_ui_manager.h"
#include "scenes/menu_scene.h"
#include "scenes/services_wiring.h"
#include "services/ads_manager.h"
#include "services/authentication_manager.h"
#include "services/data_sender.h"
#include "services/feedback_sender.h"
#include "services/leaderboard_manager.h"
#include "services/message_from_dev_window.h"
#include "support/test_world.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/magic_button.h"

using namespace pizzeria;

// The menu's views reach the online services: the account form validates through the account manager, and the
// services that live for the run are there.
TEST(MenuServicesTest, TheMenuViewsAreWiredToTheirServices) {
    test::TestWorld env;
    AuthenticationManager::ResetForTesting();
    // Hooks outlive a world, so they are cleared before the test and again once the scene is
    // loaded; the second one holds a reference to the local "seen".
    ClearMenuSceneHooks();
    MenuSceneParts seen;
    // Added before the hook that copies the parts.
    AddMenuSceneHook(WireMenuServices);
    AddMenuSceneHook([&](World&, MenuSceneParts& parts) { seen = parts; });
    RegisterMenuScene(env.world);
    env.world.LoadSceneNow("MainMenuScene");
    env.world.Frame(0.05f);
    ClearMenuSceneHooks();

    ASSERT_TRUE(AuthenticationManager::Instance);
    ASSERT_TRUE(LeaderboardManager::Instance);
    EXPECT_TRUE(AdsManager::Instance);
    EXPECT_TRUE(DataSender::Instance);
    EXPECT_NE(dynamic_cast<MessageFromDevWindow*>(seen.ui->mFromDev), nullptr);
    EXPECT_NE(seen.feedback.window->GetComponent<FeedbackSender>(), nullptr);

    // No frame runs between the click and the check, so the form has to answer within the call.
    seen.account.loginButton->onClickEvent.Invoke();  // empty fields
    ASSERT_NE(seen.account.errorText->txt, nullptr);
    EXPECT_EQ(seen.account.errorText->txt->text, "Please fill all fields");
}
