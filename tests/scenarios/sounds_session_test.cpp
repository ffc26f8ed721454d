/*
 * Checks that the player's actions play the right effects by reading the requests recorded by an
 * audio engine installed over the running game. Played returns the effects since its previous call
 * and empties the record, so the order of calls matters: a look too many loses sounds, a look too
 * few mixes two steps. A step acts, waits if its event takes time, then counts the clip it
 * expects.
 */
#include <map>
#include <string>

#include "audio/game_sounds.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/level_up_windows.h"
#include "platform/audio/audio_engine.h"
#include "production/chef_boss.h"
#include "production/delivery_man.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/golden_pizza.h"
#include "production/locked_kitcken.h"
#include "scenarios/game_scene_fixture.h"

namespace pizzeria::test {
namespace {

// The game played through its actions with the null audio, which records every sound it is asked for.
class SoundsSessionTest : public GameSceneTest {
public:
    void TearDown() override {
        audio.Uninstall();
        GameSceneTest::TearDown();
    }
    // The effects played since the last look, by clip, with the pitches they had.
    std::multimap<std::string, float> Played() {
        std::multimap<std::string, float> played;
        for (const auto& r : audio.requests())
            if (r.oneShot) played.emplace(r.clip, r.pitch);
        // Without this, a clip from an earlier step would be counted again, and the two LevelUp
        // checks could not be told apart.
        audio.ClearRequests();
        return played;
    }
    platform::audio::AudioEngine audio;
};

TEST_F(SoundsSessionTest, EveryActionOfThePlayerHasItsSound) {
    StartGame();
    audio.Install(&world());
    // Looking empties the record, so the effects are handed back for a caller that needs another
    // clip from the same moment. Other clips may sound too, but unless they are coins they must
    // keep pitch 1.
    auto expect = [&](const std::string& what, const std::string& clip) {
        const auto played = Played();
        EXPECT_EQ(played.count(clip), 1u) << what << " plays " << clip;
        for (const auto& [name, pitch] : played)
            if (name != GameSounds::Coin) {
                EXPECT_EQ(pitch, 1.0f) << name;
            }
        return played;
    };

    Tap("Floor 0/Chef");
    expect("a chef tapped", GameSounds::ChefTap);
    ASSERT_TRUE(RunUntil([&] { return Floor(0)->IsPizzaReady(); }, 30));
    expect("a pizza on the pile", GameSounds::PizzaDrop);

    Tap("Elevator");
    ASSERT_TRUE(RunUntil([&] { return !Floor(0)->IsPizzaReady(); }, 30));
    expect("the cabin at a floor", GameSounds::ElevatorBell);

    ASSERT_TRUE(RunUntil([&] { return Shown("PizzaForDelivery"); }, 30));
    // Drops whatever sounded since the bell, so the next look holds only the delivery and its
    // sale.
    Played();
    Tap("DeliveryMan");
    const double before = PlayerSave::Money();
    ASSERT_TRUE(RunUntil([&] { return PlayerSave::Money() > before; }, 30));
    const auto sale = expect("a sale", GameSounds::Coin);
    EXPECT_EQ(sale.count(GameSounds::SellPizza), 1u);
    const float pitch = sale.find(GameSounds::Coin)->second;
    EXPECT_NEAR(pitch, 1.0f, GameSounds::kPitchSpread + 1e-6f);

    GiveMoney(1e6);
    Tap("Floor 1/Cover/BuyButton");
    expect("a floor bought", GameSounds::FloorBought);

    Floor(0)->OpenLevelUpWindowButton();
    GameUIManager::Instance->kitckenWindow->LevelUpButton();
    expect("a floor's level-up", GameSounds::LevelUp);
    GameUIManager::Instance->elevatorWindow->OpenButton();
    GameUIManager::Instance->elevatorWindow->LevelUpButton();
    expect("the elevator's level-up", GameSounds::LevelUp);

    Get<ChefBoss>("Floor 0/ChefBoss")->UnlockButton();
    expect("a manager hired", GameSounds::ManagerHired);
    ElevatorManager::Instance->elevatorBoss->UnlockButton();
    // Hiring has a sound of its own, already checked for the chef's manager; it is dropped so that
    // the boost is judged alone.
    Played();
    ElevatorManager::Instance->elevatorBoss->StartBoostButton();
    expect("a boost", GameSounds::Boost);

    // Sales come often: their coins differ in pitch, a little.
    std::map<float, int> pitches;
    // The map is keyed by pitch, so its size counts distinct pitches: more than 10 out of 20
    // allows some repeats, while a constant pitch would give 1.
    for (int i = 0; i < 20; ++i) {
        GameSeams::PlayEffect(GameSounds::Coin, GameSounds::kPitchSpread);
        pitches[Played().find(GameSounds::Coin)->second]++;
    }
    EXPECT_GT(pitches.size(), 10u);
    EXPECT_GE(pitches.begin()->first, 1 - GameSounds::kPitchSpread);
    EXPECT_LE(pitches.rbegin()->first, 1 + GameSounds::kPitchSpread);

    GiveMoney(6e10);
    world().FindObjectOfType<GoldenPizza>()->AcceptButton();
    expect("the golden pizza", GameSounds::GoldenPizza);
}

}  // namespace
}  // namespace pizzeria::test
