// The money a scene hands to the wallet adds to the stored amount, wherever the wallet was last read: a
// first feedback sent from a freshly opened menu, and the same after a golden-pizza reset, through the menu
// the app builds and a real pizzeria-services on loopback.
#include <gtest/gtest.h>

#include "economy/player_save.h"
#include "menu/system_language.h"
#include "frame/game_seams.h"
#include "production/golden_pizza.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "scenes/services_wiring.h"
#include "services/authentication_manager.h"
#include "services/feedback_sender.h"
#include "services/services_fixture.h"
#include "toolkit/input_field.h"
#include "toolkit/magic_button.h"

using namespace pizzeria;

namespace {
class WalletAcrossScenesTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        GameSeams::Reset();
        AuthenticationManager::ResetForTesting();
        FeedbackSender::formLink = base + "/forms/feedback";
        InstallDeviceLanguage();
        InstallServiceSceneHooks();
        RegisterMenuScene(env.world);
        RegisterGameScene(env.world);
    }
    void TearDown() override {
        GameSeams::Reset();
        ServicesTest::TearDown();
    }
    // Types a message into the menu's feedback window and presses its Send button; true once the post went
    // through (the sender then removes its window).
    bool SendFeedback() {
        auto* sender = env.world.FindObjectOfType<FeedbackSender>();
        if (!sender) return ADD_FAILURE() << "no feedback sender", false;
        Ref<FeedbackSender> alive = sender;
        sender->feedbackField->SetText("The tower is great");
        Press("Canvas/FeedbackButton");
        if (!Press("Canvas/FeedbackWindow/Panel/SendButton")) return ADD_FAILURE() << "no send button", false;
        return Pump([&] { return !alive; });
    }
    bool Press(const std::string& name) {
        GameObject* o = FindSceneObject(env.world, name);
        MagicButton* b = o ? o->GetComponent<MagicButton>() : nullptr;
        if (!b) return false;
        b->onClickEvent.Invoke();
        env.world.Frame(0.05f);
        return true;
    }
    std::string StoredMoney() { return env.prefs().GetString("Money", "<none>"); }
};
}  // namespace

TEST_F(WalletAcrossScenesTest, AFirstFeedbackAddsItsRewardToTheStoredFortune) {
    env.prefs().SetString("Money", "5000000");  // a save of an earlier run; the wallet in memory knows nothing of it
    ASSERT_TRUE(env.prefs().Flush());
    env.world.LoadSceneNow("MainMenuScene");
    env.world.Frame(0.05f);
    ASSERT_TRUE(SendFeedback());
    EXPECT_EQ(StoredMoney(), "5000500");
    EXPECT_EQ(PlayerSave::Money(), 5000500);
}

TEST_F(WalletAcrossScenesTest, AfterAGoldenPizzaResetTheRewardStartsTheNewFortune) {
    env.prefs().SetString("Money", "60000000000");
    ASSERT_TRUE(env.prefs().Flush());
    env.world.LoadSceneNow("GameScene");
    env.world.Frame(0.05f);
    ASSERT_DOUBLE_EQ(PlayerSave::Money(), 6e10);
    auto* offer = env.world.FindObjectOfType<GoldenPizza>();
    ASSERT_NE(offer, nullptr);
    offer->AcceptButton();
    ASSERT_TRUE(Pump([&] { return env.world.activeScene().name == "MainMenuScene"; }, 10));
    env.world.Frame(0.05f);
    ASSERT_TRUE(SendFeedback());
    EXPECT_EQ(StoredMoney(), "500");
    EXPECT_EQ(env.prefs().GetInt("GoldenPizza"), 1);
}
