// Saves damaged in every way the loaders have met: each bad value is kept aside under "<key>.unreadable" in
// the form it was stored, logged, and the game scene comes up with that key's default.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "economy/records.h"
#include "game/pause_card.h"
#include "menu/text_translations.h"
#include "management_ui/game_ui_manager.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/golden_pizza.h"
#include "production/locked_kitcken.h"
#include "production/offline_earnings_manager.h"
#include "scenarios/game_scene_fixture.h"

using namespace pizzeria;
using pizzeria::test::GameSceneTest;
using Value = platform::PreferenceStore::Value;

namespace {
const std::string kElevator =
    R"({"CurrLevel":3,"BaseLevelUpPrice":432.0,"MoveSpeed":1.030225,"LoadTime":211.25,"MaxTakeable":1014.0,)"
    R"("BossIsUnlocked":true,"BossLevel":1,"SaveData":"2027-01-02T12:00:00+01:00"})";
// Swaps one member's value in the text itself, so numbers that no field could hold, such as 1e999,
// can be put in. The member must exist in kElevator. The 3 skips its two quotes and the colon, and
// the old value ends at the next comma or brace: CurrLevel with -4 turns "CurrLevel":3 into
// "CurrLevel":-4.
std::string ElevatorWith(const std::string& member, const std::string& value) {
    std::string s = kElevator;
    const size_t at = s.find("\"" + member + "\":");
    const size_t from = at + member.size() + 3;
    const size_t to = s.find_first_of(",}", from);
    return s.replace(from, to - from, value);
}
// A floor map whose floor 0 is sound, at level 12, with the given text as floor 1. It may be
// broken in its values but must still be an object for the map around it to parse.
std::string Floors(const std::string& floor1) {
    return R"({"0":{"CurrentLevel":12,"LevelUpPrice":60.0,"ChefWalkSpeed":1.2,"ChefPreparationTime":3.5,)"
           R"("ChefPizzaPrice":40.0,"BossIsUnlocked":true,"SaveData":"2027-01-02T12:00:00+01:00"},"1":)" +
           floor1 + "}";
}
// One floor's record with its level and preparation time pasted in as raw text, so out-of-range
// numbers fit. The tests also file it under other indexes than 1.
std::string Floor1(const std::string& level, const std::string& preparation = "4.975") {
    return R"({"CurrentLevel":)" + level + R"(,"LevelUpPrice":1160.0,"ChefWalkSpeed":0.816,"ChefPreparationTime":)" +
           preparation + R"(,"ChefPizzaPrice":1000.0,"BossIsUnlocked":false,"SaveData":"2027-01-02T12:00:00+01:00"})";
}
}  // namespace

TEST_F(GameSceneTest, EveryCorruptedValueIsKeptAsideAndReplacedByItsDefault) {
    // The values mostly differ from a new game's (money 12345 against 0, elevator level 3 against
    // 1), so a key that was wrongly reset shows up. SFX is the exception: its 0 is also what a
    // damaged level goes back to.
    const platform::PreferenceStore::Values good = {
        {"Money", std::string("12345")},
        {"KitckensManagerIndex", 2},
        {"KitchensSave", Floors(Floor1("5"))},
        {"ElevatorManagerStats", kElevator},
        {"GoldenPizza", 2},
        {"Music", -80.0f},
        {"SFX", 0.0f},
        {"Lang", 15},
    };
    struct Case {
        const char* what;
        const char* key;
        // The type counts as well as the value: a number stored under a text key is damage too,
        // and has to be kept aside as that number.
        Value bad;
    };
    const Case cases[] = {
        {"money nan", "Money", std::string("nan")},
        {"money inf", "Money", std::string("inf")},
        {"money negative", "Money", std::string("-500")},
        {"money past a double", "Money", std::string("1e999")},
        {"money not a number", "Money", std::string("12abc")},
        {"money empty", "Money", std::string("")},
        {"money stored as an int", "Money", 5000},
        {"money stored as a float", "Money", 5000.5f},
        {"floor count negative", "KitckensManagerIndex", -3},
        {"floor count of a billion", "KitckensManagerIndex", 1000000000},
        {"floor count stored as text", "KitckensManagerIndex", std::string("2")},
        {"golden pizzas negative", "GoldenPizza", -1},
        {"golden pizzas stored as text", "GoldenPizza", std::string("2")},
        {"elevator level negative", "ElevatorManagerStats", ElevatorWith("CurrLevel", "-4")},
        {"elevator level past 2^31", "ElevatorManagerStats", ElevatorWith("CurrLevel", "3000000000")},
        {"elevator level 1e10", "ElevatorManagerStats", ElevatorWith("CurrLevel", "1e10")},
        {"manager level 1e10", "ElevatorManagerStats", ElevatorWith("BossLevel", "1e10")},
        {"manager level 300", "ElevatorManagerStats", ElevatorWith("BossLevel", "300")},
        {"elevator speed 0", "ElevatorManagerStats", ElevatorWith("MoveSpeed", "0.0")},
        {"elevator speed past a float", "ElevatorManagerStats", ElevatorWith("MoveSpeed", "1e300")},
        {"elevator rate 0", "ElevatorManagerStats", ElevatorWith("LoadTime", "0.0")},
        {"elevator capacity negative", "ElevatorManagerStats", ElevatorWith("MaxTakeable", "-1.0")},
        {"elevator price infinite", "ElevatorManagerStats", ElevatorWith("BaseLevelUpPrice", "1e999")},
        {"elevator record not an object", "ElevatorManagerStats", std::string("[1,2]")},
        {"elevator record cut short", "ElevatorManagerStats", kElevator.substr(0, 40)},
        {"elevator record stored as an int", "ElevatorManagerStats", 7},
        {"floor map not JSON", "KitchensSave", std::string("{broken")},
        {"floor map stored as an int", "KitchensSave", 3},
        {"floor level negative", "KitchensSave", Floors(Floor1("-5"))},
        {"floor level 1e10", "KitchensSave", Floors(Floor1("1e10"))},
        {"floor preparation time 0", "KitchensSave", Floors(Floor1("5", "0.0"))},
        {"floor preparation time negative", "KitchensSave", Floors(Floor1("5", "-2.0"))},
        {"floor index negative", "KitchensSave",
         std::string(R"({"0":)") + Floor1("2") + R"(,"-1":)" + Floor1("2") + "}"},
        {"floor index past the last floor", "KitchensSave",
         std::string(R"({"0":)") + Floor1("2") + R"(,"1000000000":)" + Floor1("2") + "}"},
        {"music level nan", "Music", std::nanf("")},
        {"music louder than on", "Music", 1e30f},
        {"music level stored as text", "Music", std::string("-80")},
        {"effects level past off", "SFX", -1000.0f},
        {"effects level infinite", "SFX", -INFINITY},
        {"language past the list", "Lang", 99999},
        {"language negative", "Lang", -7},
        {"language stored as a float", "Lang", 15.0f},
    };
    // NaN is kept aside as NaN, which compares unequal to itself.
    auto sameStored = [](const Value& a, const Value& b) {
        // Both pointers are null unless a float is held. The plain comparison covers the rest and
        // also demands the same stored type, so an int 5000 kept aside as the text "5000" would
        // not match.
        const float* x = std::get_if<float>(&a);
        const float* y = std::get_if<float>(&b);
        return a == b || (x && y && std::isnan(*x) && std::isnan(*y));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> logged;
        // Set before the game starts, because the bad value is met while the save loads.
        platform::Log::SetSink([&](platform::LogLevel l, std::string_view m) {
            if (l == platform::LogLevel::Error) logged.emplace_back(m);
        });
        // A fresh copy for every case, so just one key is damaged at a time.
        auto saved = good;
        saved[c.key] = c.bad;
        StartGame(&saved);
        Run(1);
        // The sink holds a reference to this pass's list, so it is taken out before the list goes
        // out of scope.
        platform::Log::SetSink({});
        const std::string aside = std::string(c.key) + ".unreadable";
        // Has to stop the test here, since at() below throws when the key is missing.
        ASSERT_TRUE(prefs().HasKey(aside));
        const auto* badText = std::get_if<std::string>(&c.bad);
        // With exceptions off, broken text such as "{broken" gives a discarded value that is no
        // object, and a value stored as an int gives null. Both go to the branch that expects the
        // whole value kept aside.
        const auto badMap = badText ? nlohmann::json::parse(*badText, nullptr, false) : nlohmann::json();
        if (std::string(c.key) == "KitchensSave" && badMap.is_object()) {
            // A floor map that reads: only its damaged floors go aside (floor 0 is sound in every case).
            auto damaged = badMap;
            // What remains is what should be aside: only floor "1" when its level is -5, only "-1"
            // when that index is the damage. Comparing parsed JSON ignores spacing and member
            // order.
            damaged.erase("0");
            EXPECT_EQ(nlohmann::json::parse(prefs().GetString(aside), nullptr, false), damaged)
                << "the damaged floors kept aside: " << prefs().GetString(aside);
        } else {
            EXPECT_TRUE(sameStored(prefs().values().at(aside), c.bad)) << "kept aside in its stored form";
        }
        EXPECT_FALSE(logged.empty());
        const std::string key = c.key;
        const double money = PlayerSave::Money();
        // Checked for every key, since a NaN or negative balance would upset each later purchase.
        EXPECT_TRUE(std::isfinite(money) && money >= 0);
        if (key == "Money") {
            EXPECT_EQ(money, 0);
        } else {
            // Damage under one key must not reset another, so the balance survives all the cases
            // but its own.
            EXPECT_EQ(money, 12345);
        }
        if (key == "ElevatorManagerStats") {
            EXPECT_EQ(ElevatorManager::Instance->elevator->GetCurrStats().CurrLevel, 1) << "a new game's elevator";
            EXPECT_FALSE(ElevatorManager::Instance->elevatorBoss->isUnlocked);
        } else {
            // Level 3 comes from the sound elevator record, which damage to the floors or the
            // money must leave in use.
            EXPECT_EQ(ElevatorManager::Instance->elevator->GetCurrStats().CurrLevel, 3);
        }
        if (key == "GoldenPizza") {
            EXPECT_EQ(GoldenPizza::GetPizzaCount(), 0);
        }
        // A damaged sound level is on again (the level the switch stores for on); the other keeps its own.
        EXPECT_EQ(prefs().GetFloat("Music", 1), key == "Music" ? 0.0f : -80.0f);
        // The sound save has music off at -80, so it is on only where its own level was damaged
        // and replaced.
        EXPECT_EQ(PauseCard::MusicOn(), key == "Music");
        // The fallback of 1 is neither on nor off, so a missing key would fail here instead of
        // passing for a stored 0.
        EXPECT_EQ(prefs().GetFloat("SFX", 1), 0.0f);
        EXPECT_TRUE(PauseCard::EffectsOn());
        // A damaged choice falls back to the system's language, not to a fixed one.
        EXPECT_EQ(LanguageTables::ChosenLanguage(), key == "Lang" ? GameSeams::SystemLanguage() : 15);
        // The building is whole: floor 0 is owned and a floor is for sale above the owned ones.
        ASSERT_NE(Floor(0), nullptr);
        Kitchen* top = nullptr;
        // Walks up the names until one is missing, so top ends as the highest floor standing,
        // however many the damaged save led to.
        for (int i = 1; Exists("Floor " + std::to_string(i)); ++i) top = Floor(i);
        ASSERT_NE(top, nullptr);
        EXPECT_NE(top->lockKitchen, nullptr) << "the top floor is for sale";
        // Purchases go on: the floor above the owned ones can be bought.
        GiveMoney(1e12);
        // Buying the top floor must put a new one above it, which shows that the building can
        // still grow after the repair.
        top->lockKitchen->UnlockButton();
        EXPECT_TRUE(Exists("Floor " + std::to_string(top->kitchenIndex + 1)));
    }
}

TEST_F(GameSceneTest, ADamagedFloorGoesOnSaleAgainWhileTheOthersKeepTheirLevels) {
    // Index 3 means floors 1 to 3 stand above floor 0. The map has records for 0, 1 and 2, so
    // floor 3 is the ordinary one for sale, and floor 1 is damaged in the middle of the owned
    // floors.
    const platform::PreferenceStore::Values saved = {
        {"KitckensManagerIndex", 3},
        {"KitchensSave", std::string(R"({"0":)") + Floor1("12") + R"(,"1":)" + Floor1("1e10") + R"(,"2":)" +
                             Floor1("7") + "}"},
    };
    StartGame(&saved);
    EXPECT_EQ(Floor(0)->currentStats.CurrentLevel, 12);
    EXPECT_EQ(Floor(2)->currentStats.CurrentLevel, 7);
    ASSERT_NE(Floor(1)->lockKitchen, nullptr) << "floor 1 is for sale again";
    EXPECT_NE(Floor(3)->lockKitchen, nullptr);
    // The stored map itself has been reduced to the sound floors 0 and 2, so the damaged record is
    // not read again at the next start.
    EXPECT_EQ(KitchenMapFromJson(prefs().GetString("KitchensSave")).size(), 2u);
    // Only the damaged floor is kept aside, as it was stored.
    const auto aside = nlohmann::json::parse(prefs().GetString("KitchensSave.unreadable"), nullptr, false);
    // Parsing gives a discarded value on bad text, so this must hold before the size and the key
    // mean anything.
    ASSERT_TRUE(aside.is_object()) << prefs().GetString("KitchensSave.unreadable");
    EXPECT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside.contains("1")) << aside.dump();
    GiveMoney(1e12);
    Floor(1)->lockKitchen->UnlockButton();
    EXPECT_FALSE(Exists("Floor 4")) << "buying a floor below the top one opens no new floor";
    // The index counts floors standing, not floors bought, so filling the gap leaves it at 3.
    EXPECT_EQ(prefs().GetInt("KitckensManagerIndex"), 3);
    const auto& order = Elevator::Self->kitchens;
    ASSERT_EQ(order.size(), 3u);
    // Floor 1 was bought last, after 0 and 2 were already served, yet it takes slot 1: a purchase
    // in the middle is inserted by height, not appended.
    EXPECT_EQ(order[1], Floor(1)) << "the elevator serves the floors lowest first";
}
