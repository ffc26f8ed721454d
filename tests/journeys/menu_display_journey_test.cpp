#include "economy/display_settings.h"
#include "economy/player_save.h"
#include "frame/price_text.h"
#include "journeys/menu_journey.h"
#include "management_ui/game_ui_manager.h"
#include "platform/render/text_layout.h"
#include "support/layout_check.h"

namespace pizzeria::test {
namespace {

class DisplayJourney : public MenuJourney {
public:
    void TearDown() override {
        MenuJourney::TearDown();
        // The settings are the process's; later tests start from the defaults.
        PriceText::notation = Notation::Suffix;
        DisplaySettings::reducedMotion = false;
        platform::render::TextScale::factor = 1;
    }
    float FontSize(const std::string& name) {
        GameObject* o = Object(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->fontSize : 0;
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

// Large text chosen in the menu's window builds the menu again at that size, reaches the game, outlives a
// restart, and the pause card's Display card turns it off again, the game built again at its own size.
TEST_F(DisplayJourney, LargeTextRebuildsTheSceneReachesTheGameAndOutlivesARestart) {
    OpenMenu();
    const float play = FontSize("Canvas/PlayButton/Label");
    ASSERT_GT(play, 0);
    Tap("Canvas/DisplayButton");
    Wait(0.5);
    Tap(window + "LargeTextButton");
    Wait(0.5);
    EXPECT_TRUE(DisplaySettings::LargeText());
    const platform::PreferenceStore::Value* size = prefs().FindLasting(DisplaySettings::TEXT_SIZE_KEY);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(*size, platform::PreferenceStore::Value(1));
    EXPECT_FLOAT_EQ(FontSize("Canvas/PlayButton/Label"), play * DisplaySettings::LARGE_TEXT) << "the menu built again";

    Tap("Canvas/PlayButton");
    Wait(1);
    ASSERT_EQ(world().activeScene().name, "GameScene");
    const std::string tapLine = "Floor 0/Chef/TapLine";
    EXPECT_FLOAT_EQ(FontSize(tapLine), 17 * DisplaySettings::LARGE_TEXT);
    LayoutCheck check({float(width), float(height)});
    check.LayOut(world());
    for (const std::string& fault : check.Check(world(), "the game at large text")) ADD_FAILURE() << fault;

    // The process ends; the globals forget, the save does not.
    platform::render::TextScale::factor = 1;
    Restart();
    world().LoadSceneNow("GameScene");
    Wait(1);
    EXPECT_TRUE(DisplaySettings::LargeText());
    EXPECT_FLOAT_EQ(FontSize(tapLine), 17 * DisplaySettings::LARGE_TEXT);

    Tap("HUD/Pause");
    Wait(0.5);
    Tap("PauseCard/Display");
    Wait(0.5);
    Tap("DisplayCard/LargeText");
    Wait(1);
    EXPECT_FALSE(DisplaySettings::LargeText());
    ASSERT_EQ(world().activeScene().name, "GameScene");
    EXPECT_FLOAT_EQ(FontSize(tapLine), 17) << "the game built again at its own size";
}

}  // namespace
}  // namespace pizzeria::test
