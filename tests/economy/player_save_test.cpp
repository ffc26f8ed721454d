/*
 * Checks how the player's progress goes to PlayerPrefs as text and comes back. Records are written
 * as JSON under fixed keys, money as a plain number, and a load hands its result to a callback
 * that has run by the time the call returns, which is why the tests read captured locals straight
 * afterwards. Text that cannot be used is moved to a key ending in .unreadable and the load
 * reports defaults. PlayerSave and PlayerPrefs are static, so successive calls within a test build
 * on each other.
 */
#include "economy/player_save.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace pizzeria;

namespace {
// Notes each call under a short word in one list, so that the order between different calls can be
// compared too.
struct RecordingView : IWalletView {
    std::vector<std::string> calls;
    void ShowPlayerMoney() override { calls.push_back("money"); }
    void CheckLevelUpArrow() override { calls.push_back("hints"); }
    void ShowGolenPizzaButton() override { calls.push_back("golden"); }
};

// Only level and price vary; the other values are fixed because the floor map test spells them out
// in its expected JSON. SaveData is left alone, since saving fills it in.
KitchenStats Floor(int level, double price) {
    KitchenStats s;
    s.CurrentLevel = level;
    s.LevelUpPrice = price;
    s.ChefWalkSpeed = 0.8f;
    s.ChefPreparationTime = 5;
    s.ChefPizzaPrice = 20;
    return s;
}

class PlayerSaveTest : public ::testing::Test {
protected:
    test::TestWorld env;
    // What SaveData holds for a save made at the fake clock's start.
    const std::string stamp = "2027-01-02T12:00:00+01:00";
};
}  // namespace

TEST_F(PlayerSaveTest, FirstPlayMarkIsSetOnceAndNotFlushed) {
    PlayerSave::LoadSave();
    EXPECT_TRUE(PlayerSave::IsFirstPlay);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstPlay"), 1);
    // The first call left the mark behind, so this one finds it and the flag drops.
    PlayerSave::LoadSave();
    EXPECT_FALSE(PlayerSave::IsFirstPlay);
}

TEST_F(PlayerSaveTest, MoneyIsStoredAtEveryChangeAndTheHudIsToldInOrder) {
    RecordingView view;
    PlayerSave::view = &view;
    PlayerSave::LoadMoney([&] { view.calls.push_back("loaded"); });
    EXPECT_EQ(PlayerSave::Money(), 0);
    PlayerSave::AddMoney(1234.5);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "1234.5");
    PlayerSave::RemoveMoney(234.5);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "1000");
    // Loading tells the view nothing itself. Adding money refreshes the amount and the hints,
    // while removing it refreshes the amount alone.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"loaded", "money", "hints", "money"}));
    view.calls.clear();
    // The balance is 1000, so this lands on 5e10 exactly and shows that the limit itself already
    // counts.
    PlayerSave::AddMoney(5e10 - 1000);  // exactly the golden pizza mark
    EXPECT_EQ(view.calls, (std::vector<std::string>{"money", "hints", "golden"}));
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "50000000000");
    PlayerSave::AddMoney(1.5e20);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "1.5000000005E+20");
    // Clears only the amount in memory. The load that follows must bring the value back from the
    // stored text, exponent form included.
    PlayerSave::SetMoneyForTesting(0);
    PlayerSave::LoadMoney({});
    EXPECT_DOUBLE_EQ(PlayerSave::Money(), 1.5000000005e20);
}

TEST_F(PlayerSaveTest, RecordJsonIsExact) {
    ElevatorManagerStats e;
    e.CurrLevel = 1;
    e.BaseLevelUpPrice = 300;
    e.MoveSpeed = 1.0f;
    e.LoadTime = 125;
    e.MaxTakeable = 600;
    e.BossLevel = 1;
    PlayerSave::SaveElevatorManagerStats(e);
    EXPECT_EQ(e.SaveData.ToIso(), stamp);  // the caller's copy carries the save time too
    // The whole text is compared, which pins the member order and the form of numbers: whole
    // floats carry .0, integers do not.
    EXPECT_EQ(PlayerPrefs::GetString("ElevatorManagerStats"),
              R"({"CurrLevel":1,"BaseLevelUpPrice":300.0,"MoveSpeed":1.0,"LoadTime":125.0,"MaxTakeable":600.0,)"
              R"("BossIsUnlocked":false,"BossLevel":1,"SaveData":")" + stamp + R"("})");
    ElevatorManagerStats back;
    bool found = false;
    PlayerSave::LoadElevatorManagerStats([&](ElevatorManagerStats s, bool f) {
        back = s;
        found = f;
    });
    EXPECT_TRUE(found);
    EXPECT_EQ(back, e);
}

TEST_F(PlayerSaveTest, FloorMapAppendsNewFloorsAndReplacesSavedOnesInPlace) {
    KitchenStats f0 = Floor(1, 11.6), f1 = Floor(1, 1160), f2 = Floor(3, 34800);
    PlayerSave::SaveKitcken(0, f0);
    PlayerSave::SaveKitcken(1, f1);
    PlayerSave::SaveKitcken(2, f2);
    f1.CurrentLevel = 2;
    // 1.15f is slightly below 1.15, so the product in double is 1333.9999723434448 rather than
    // 1334, and the stored text has to keep all those digits.
    f1.LevelUpPrice = 1160 * double(1.15f);
    f1.ChefWalkSpeed = 0.8f * 1.05f;
    // Saved again after floor 2, yet expected between floors 0 and 2: a known floor is replaced
    // where it stands, not moved to the end.
    PlayerSave::SaveKitcken(1, f1);
    const std::string floor = R"({"CurrentLevel":%L,"LevelUpPrice":%P,"ChefWalkSpeed":%S,"ChefPreparationTime":5.0,)"
                              R"("ChefPizzaPrice":20.0,"BossIsUnlocked":false,"SaveData":")" + stamp + R"("})";
    // Takes the template by value, so the same one serves all three floors. Each placeholder must
    // be present, as replace throws when find returns npos.
    auto fill = [&](std::string t, const char* l, const char* p, const char* s) {
        t.replace(t.find("%L"), 2, l);
        t.replace(t.find("%P"), 2, p);
        t.replace(t.find("%S"), 2, s);
        return t;
    };
    EXPECT_EQ(PlayerPrefs::GetString("KitchensSave"), "{\"0\":" + fill(floor, "1", "11.6", "0.8") + ",\"1\":" +
                                                          fill(floor, "2", "1333.9999723434448", "0.84") + ",\"2\":" +
                                                          fill(floor, "3", "34800.0", "0.8") + "}");
    KitchenStats loaded;
    PlayerSave::LoadKitcken(1, [&](KitchenStats s, bool found) {
        EXPECT_TRUE(found);
        loaded = s;
    });
    EXPECT_EQ(loaded, f1);
    // A floor that was never saved still gets its callback, with a default record and found set to
    // false.
    PlayerSave::LoadKitcken(7, [&](KitchenStats s, bool found) {
        EXPECT_FALSE(found);
        EXPECT_EQ(s, KitchenStats{});
    });
}

TEST_F(PlayerSaveTest, FloorCountAndMissingKeysGiveDefaults) {
    // Starts at -1 so that the expected 0 proves the callback ran.
    int count = -1;
    PlayerSave::LoadKitckenManager([&](int c) { count = c; });
    EXPECT_EQ(count, 0);
    PlayerSave::SaveKitckenManager(3);
    PlayerSave::LoadKitckenManager([&](int c) { count = c; });
    EXPECT_EQ(count, 3);
    PlayerSave::LoadDeliveryStats([](DeliveryStats s, bool found) {
        EXPECT_FALSE(found);
        EXPECT_EQ(s.CurrLevel, 0);
    });
}

TEST_F(PlayerSaveTest, MissingMembersKeepZeroValuesAndTheLoaderRefusesWhatCannotPlay) {
    // Parsing alone accepts absent members. The refusal comes later, in the loader, which is given
    // the same text below.
    const WorkerStats s = WorkerStatsFromJson(R"({"CurrLevel":4,"MoveSpeed":1.25})");
    EXPECT_EQ(s.CurrLevel, 4);
    EXPECT_EQ(s.MoveSpeed, 1.25f);
    EXPECT_EQ(s.MaxTakeable, 0);
    EXPECT_EQ(s.SaveData, platform::DateTime{});
    // A loading rate or capacity of 0 stops the worker for good: such a record is kept aside.
    PlayerPrefs::SetString("DeliveryStats", R"({"CurrLevel":4,"MoveSpeed":1.25})");
    PlayerSave::LoadDeliveryStats([](DeliveryStats, bool found) { EXPECT_FALSE(found); });
    EXPECT_EQ(PlayerPrefs::GetString("DeliveryStats.unreadable"), R"({"CurrLevel":4,"MoveSpeed":1.25})");
}

TEST_F(PlayerSaveTest, UnreadableTextIsKeptAsideAndTheGameGoesOnWithDefaults) {
    std::vector<std::string> errors;
    platform::Log::SetSink([&](platform::LogLevel l, std::string_view m) {
        // The message is copied into a string, since the view need not outlive the call.
        if (l == platform::LogLevel::Error) errors.emplace_back(m);
    });
    struct Case {
        const char* key;
        const char* text;
    };
    // The damage in turn: a record cut short, an array instead of an object, a word for a number,
    // a bad date, a floor key that is no number, and digits with letters behind them.
    for (const Case& c : {Case{"DeliveryStats", R"({"CurrLevel":4,"MoveSp)"}, Case{"ElevatorManagerStats", "[1,2]"},
                          Case{"ElevatorManagerStats", R"({"CurrLevel":"seven"})"},
                          Case{"KitchensSave", R"({"0":{"SaveData":"not a date"}})"}, Case{"KitchensSave", "{\"x\":{}}"},
                          Case{"Money", "12abc"}}) {
        errors.clear();
        // Also clears the copies kept aside. Otherwise the second ElevatorManagerStats case would
        // find the first one's copy in its way.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetString(c.key, c.text);
        // Starts as true, so a callback that never comes fails the check below.
        bool found = true;
        if (std::string(c.key) == "DeliveryStats") PlayerSave::LoadDeliveryStats([&](DeliveryStats, bool f) { found = f; });
        if (std::string(c.key) == "ElevatorManagerStats")
            PlayerSave::LoadElevatorManagerStats([&](ElevatorManagerStats, bool f) { found = f; });
        if (std::string(c.key) == "KitchensSave") PlayerSave::LoadKitcken(0, [&](KitchenStats, bool f) { found = f; });
        if (std::string(c.key) == "Money") {
            PlayerSave::LoadMoney({});
            // Money has no found flag; a balance of 0 after the load stands for not found.
            found = PlayerSave::Money() != 0;
        }
        EXPECT_FALSE(found) << c.text;
        EXPECT_EQ(PlayerPrefs::GetString(std::string(c.key) + ".unreadable"), c.text);
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key)) << c.text;
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find(std::string(c.key) + ".unreadable"), std::string::npos);
    }
    // A second unreadable text does not overwrite the first one kept aside.
    PlayerPrefs::SetString("Money", "again bad");
    // Money was the last case of the loop and nothing was cleared since, so its copy 12abc still
    // holds the first name and this text has to take the .2 one.
    PlayerSave::LoadMoney({});
    EXPECT_EQ(PlayerPrefs::GetString("Money.unreadable"), "12abc");
    EXPECT_EQ(PlayerPrefs::GetString("Money.unreadable.2"), "again bad");
    // Saving a floor over an unreadable map starts a fresh map.
    PlayerPrefs::SetString("KitchensSave", "{broken");
    KitchenStats f = Floor(1, 11.6);
    PlayerSave::SaveKitcken(0, f);
    PlayerSave::LoadKitcken(0, [](KitchenStats, bool found) { EXPECT_TRUE(found); });
    // The sink holds a reference to errors, so it must be removed before that vector goes out of
    // scope.
    platform::Log::SetSink({});
}
