#include "economy/display_settings.h"
#include "economy/player_save.h"
#include "frame/price_text.h"
#include "journeys/menu_journey.h"
#include "management_ui/game_ui_manager.h"

namespace pizzeria::test {
namespace {

class DisplayJourney : public MenuJourney {
public:
    void TearDown() override {
        MenuJourney::TearDown();
        // The settings are the process's; later tests start from the defaults.
        PriceText::notation = Notation::Suffix;
        DisplaySettings::reducedMotion = false;
    }
    const std::string window = "Canvas/DisplayWindow/Panel/";
};

// The display settings chosen in the menu's window are the ones the pause card holds: the game shows its
// amounts in the chosen notation, moves less, and both choices outlive a restart of the application.
TEST_F(DisplayJourney, ChoicesMadeInTheMenuReachTheGameAndOutliveARestart) {
    OpenMenu();
    Tap("Canvas/DisplayButton");
    Wait(0.5);
    ASSERT_TRUE(Shown(window + "NotationButton"));
    EXPECT_EQ(TextOf(window + "NotationButton/Example"), "12.34M");
    Tap(window + "NotationButton");
    EXPECT_EQ(TextOf(window + "NotationButton/Example"), "1.23e7");
    EXPECT_FALSE(DisplaySettings::reducedMotion);
    Tap(window + "ReducedMotionButton");
    EXPECT_TRUE(DisplaySettings::reducedMotion);
    Tap(window + "CloseButton");
    Wait(0.5);
    EXPECT_FALSE(Shown(window + "NotationButton"));

    const platform::PreferenceStore::Value* notation = prefs().FindLasting(DisplaySettings::NOTATION_KEY);
    ASSERT_NE(notation, nullptr);
    EXPECT_EQ(*notation, platform::PreferenceStore::Value(1));

    Tap("Canvas/PlayButton");
    Wait(1);
    ASSERT_EQ(world().activeScene().name, "GameScene");
    PlayerSave::AddMoney(2e15);
    ASSERT_NE(GameUIManager::staticPlayerMoneyText, nullptr);
    EXPECT_EQ(GameUIManager::staticPlayerMoneyText->text, "$2e15");
    EXPECT_TRUE(DisplaySettings::reducedMotion);

    // The process ends; the globals forget, the save does not.
    PriceText::notation = Notation::Suffix;
    DisplaySettings::reducedMotion = false;
    Restart();
    world().LoadSceneNow("MainMenuScene");
    Wait(0.5);
    EXPECT_EQ(TextOf(window + "NotationButton/Example"), "1.23e7");
    EXPECT_TRUE(DisplaySettings::reducedMotion);
    Tap("Canvas/DisplayButton");
    Wait(0.5);
    Tap(window + "NotationButton");
    Tap(window + "NotationButton");
    Tap(window + "ReducedMotionButton");
    EXPECT_EQ(TextOf(window + "NotationButton/Example"), "12.34M") << "three presses come round to the default";
    EXPECT_FALSE(DisplaySettings::reducedMotion);
}

}  // namespace
}  // namespace pizzeria::test
