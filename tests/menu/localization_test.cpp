/*
 * Follows the language from its choice to the texts on screen. A stored "Lang" wins over the
 * device language, and the menu stores the device's choice while the game scene does not. The
 * scene then loads one table, from which its labels and the texts composed in play are read, with
 * the English text as the fallback. LanguageTables::loader is shared by all tests, so a test that
 * replaces it has to put the old one back.
 */
#include <set>

#include "menu/magic_dictionary.h"
#include "menu/main_menu_ui_manager.h"
#include "menu/system_language.h"
#include "menu_scene_fixture.h"
#include "platform/net/house_ad_sdk.h"
#include "scenes/art/marker_art.h"
#include "services/house_ad_tips.h"

using namespace pizzeria;
using namespace pizzeria::test;

namespace {
using Kind = World::PointerKind;

// Walks every component of every object and keeps the keys of the translated labels. The set drops
// repeats, since several labels may share a key.
std::set<std::string> LabelKeys(World& world) {
    std::set<std::string> keys;
    for (const auto& o : world.objects())
        for (const auto& c : o->components())
            if (auto* t = dynamic_cast<TextTranslations*>(c.get())) keys.insert(t->key);
    return keys;
}
}  // namespace

TEST(LocaleLanguageTest, LocaleNamesMapToThePlatformCodes) {
    struct Case {
        const char* locale;
        int code;
    } cases[] = {{"nl_NL.UTF-8", 9}, {"nl_BE", 9},     {"en_US.UTF-8", 10}, {"C", 10},    {"C.UTF-8", 10},
                 {"fr_CA.UTF-8", 14}, {"de_AT", 15},   {"de:en", 15},       {"it_IT@euro", 21}, {"es_MX", 34},
                 {"pt_BR.UTF-8", 28}, {"zh_TW", 41},   {"zh_CN", 40},       {"xx", 43}};
    // Encoding and modifier suffixes do not matter, and in a list such as "de:en" the first
    // language counts. The region decides only between the two Chinese codes here: nl_NL and nl_BE
    // both give 9, but zh_TW gives 41 and zh_CN 40. "C" counts as English.
    for (const Case& c : cases) EXPECT_EQ(LocaleSystemLanguage::CodeForLocale(c.locale), c.code) << c.locale;
    EXPECT_EQ(LocaleSystemLanguage::LanguageName(21), "Italian");
    EXPECT_EQ(LocaleSystemLanguage::LanguageName(99), "Unknown");
}

TEST(MagicDictionaryTest, FirstExactMatchWins) {
    // Keys and values are two parallel arrays matched by index. "play" stands at 0 and 2, and the
    // lookup stops at 0; case matters, so "PLAY" finds nothing. Arrays of different lengths are
    // refused as a whole, because the pairs would no longer be certain.
    auto d = MagicDictionary::FromJson(R"({"key":["play","Play","play"],"value":["Jouer","JOUER","autre"]})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetValue("play"), "Jouer");
    EXPECT_EQ(d->GetValue("Play"), "JOUER");
    EXPECT_FALSE(d->GetValue("PLAY"));
    EXPECT_FALSE(MagicDictionary::FromJson(R"({"key":["a","b"],"value":["x"]})"));
    EXPECT_FALSE(MagicDictionary::FromJson("not json"));
}

TEST_F(MenuSceneTest, LanguageChoiceOnFirstStart) {
    struct Case {
        int stored;  // -1: absent
        int device, chosen;
        const char* play;
    } cases[] = {{-1, 21, 21, "Gioca"}, {-1, 28, 28, "Play"}, {-1, 10, 10, "Play"},
                 {15, 21, 15, "Spielen"}, {10, 34, 10, "Play"}, {9, 10, 9, "Spelen"}};
    // Code 28 is stored as it is, yet the button stays "Play": a language without a table falls
    // back to English and logs no warning. In {15, 21} the stored German beats the Italian device.
    for (const Case& c : cases) {
        // The same preferences serve every case, so the choice stored by the previous one must go
        // first.
        env.prefs().DeleteAll();
        if (c.stored != -1) env.prefs().SetInt("Lang", c.stored);
        device.code = c.device;
        OpenMenu();
        EXPECT_EQ(env.prefs().GetInt("Lang", -1), c.chosen) << c.device;
        EXPECT_EQ(TextOf("Canvas/PlayButton/Label"), c.play) << c.device;
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(MenuSceneTest, FlagsStoreTheLanguageAndReloadTheMenu) {
    OpenMenu();
    world().SendPointer(Object("Canvas/Languages/German"), Kind::Down);
    // The press alone is not enough: the labels are read after a frame, once the menu has been
    // loaded again in the new language.
    world().Frame(kFrame);
    EXPECT_EQ(env.prefs().GetInt("Lang"), 15);
    EXPECT_EQ(TextOf("Canvas/PlayButton/Label"), "Spielen");
    EXPECT_EQ(TextOf("Canvas/MusicLabel"), "Musik");
    world().LoadSceneNow("GameScene");  // the next game scene is German too
    EXPECT_EQ(TextOf("HiringWindow/HireLabel"), "Einstellen");

    world().LoadSceneNow("MainMenuScene");
    world().Frame(kFrame);
    MainMenuUIManager::Instance->SetEnglishButton();
    world().Frame(kFrame);
    EXPECT_EQ(env.prefs().GetInt("Lang"), 10);
    EXPECT_EQ(TextOf("Canvas/PlayButton/Label"), "Play");
}

TEST_F(MenuSceneTest, AMissingKeyKeepsTheEnglishTextAndWarns) {
    auto saved = LanguageTables::loader;
    LanguageTables::loader = [](const std::string&, LanguageTables::Entries& out) {
        // The load succeeds but the table holds a single key, so every other label of the menu
        // takes the path for a missing key.
        out = {{"play", "Jouer"}};
        return true;
    };
    env.prefs().SetInt("Lang", 14);
    OpenMenu();
    // Put back before the checks, since a failing ASSERT leaves the test at once and the short
    // table would stay for the tests that follow.
    LanguageTables::loader = saved;
    EXPECT_EQ(TextOf("Canvas/PlayButton/Label"), "Jouer");
    EXPECT_EQ(TextOf("Canvas/CreditsButton/Label"), "Credits");
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("'credits'"), std::string::npos);
}

TEST_F(MenuSceneTest, EveryTableHasEveryLabelKeyOfBothScenes) {
    env.prefs().SetInt("Lang", 10);  // English: the labels keep their keys
    OpenMenu();
    std::set<std::string> keys = LabelKeys(world());
    world().LoadSceneNow("GameScene");
    const std::set<std::string> game = LabelKeys(world());
    // Guards the collecting itself: with an empty set the loops below would pass without checking
    // anything.
    EXPECT_TRUE(game.count("hire") && game.count("claim"));
    keys.insert(game.begin(), game.end());
    for (const char* table : {"Translation_DU", "Translation_FR", "Translation_GE", "Translation_IT", "Translation_SP"}) {
        auto so = TextTranslationSO::Load(table);
        ASSERT_TRUE(so) << table;
        for (const std::string& key : keys) {
            auto text = so->Key_Translation.GetValue(key);
            EXPECT_TRUE(text && !text->empty()) << table << " lacks " << key;
        }
        // A lookup returns the first match, so a repeated key would hide its later value
        // unnoticed. The set is smaller than the list as soon as one key occurs twice.
        const std::set<std::string> own(so->Key_Translation.key.begin(), so->Key_Translation.key.end());
        EXPECT_EQ(own.size(), so->Key_Translation.key.size()) << table << " repeats a key";
    }
}

TEST_F(MenuSceneTest, GameSceneLabelsFollowTheDeviceWithoutAStoredChoice) {
    // No "Lang" is stored, so the game scene has to ask the device, here for Spanish.
    device.code = 34;
    world().LoadSceneNow("GameScene");
    EXPECT_EQ(TextOf("OfflineEarnings/Window/ClaimButton/Label"), "Cobrar");
    EXPECT_FALSE(env.prefs().HasKey("Lang"));  // the game scene does not store the choice
    EXPECT_TRUE(warnings.empty());
}

// The texts the game puts together while it plays come from the same tables: the level over a floor and over
// the shaft's managers, the cover's buy button, the house ads and the account and feedback messages.
TEST_F(MenuSceneTest, TextsComposedInPlayAreInEveryLanguage) {
    struct Case {
        int code;
        const char* level;
        const char* buy;
        const char* adSkip;
        const char* fillFields;
    };
    const Case cases[] = {
        {LanguageCode::English, "LEVEL\n1", "BUY", "Skip", "Please fill all fields"},
        {LanguageCode::Dutch, "NIVEAU\n1", "KOPEN", "Overslaan", "Vul alle velden in"},
        {LanguageCode::French, "NIVEAU\n1", "ACHETER", "Passer", "Remplissez tous les champs"},
        {LanguageCode::German, "STUFE\n1", "KAUFEN", "Überspringen", "Bitte alle Felder ausfüllen"},
        {LanguageCode::Italian, "LIVELLO\n1", "COMPRA", "Salta", "Compila tutti i campi"},
        {LanguageCode::Spanish, "NIVEL\n1", "COMPRAR", "Saltar", "Rellena todos los campos"},
    };
    for (const Case& c : cases) {
        env.prefs().SetInt("Lang", c.code);
        // Loaded again for each language, because a scene takes its table while it is built and a
        // changed "Lang" does not reach one already standing.
        world().LoadSceneNow("GameScene");
        world().Frame(kFrame);
        EXPECT_EQ(TextOf("Floor 0/Level"), c.level) << c.code;
        GameObject* buy = Object("Floor 1/Cover/BuyButton");
        // This button carries its text in its art component, not in a Text, so TextOf cannot read
        // it.
        auto* art = buy ? buy->GetComponent<art::WorldButtonArt>() : nullptr;
        ASSERT_NE(art, nullptr);
        EXPECT_EQ(art->label, c.buy);
        // The second argument is the English fallback. It is the expected result in the English
        // case, while the other five must come from a table.
        EXPECT_EQ(LanguageTables::Text("fill_all_fields", "Please fill all fields"), c.fillFields);
        platform::net::HouseAdSdk ads(HouseAdTipSettings());
        // The callbacks stay empty, as only the text of the skip button matters here.
        struct Listener : platform::net::IAdsShowListener {
            void OnAdShowFailure(const std::string&, platform::net::AdsShowError, const std::string&) override {}
            void OnAdShowStart(const std::string&) override {}
            void OnAdShowClick(const std::string&) override {}
            void OnAdShowComplete(const std::string&, platform::net::AdsShowCompletionState) override {}
        } listener;
        ads.Show("Rewarded_Android", &listener);
        GameObject* skip = Object("Skip");  // the rewarded ad's button; its label is its one child
        ASSERT_TRUE(skip && !skip->transform().children().empty());
        EXPECT_EQ(skip->transform().children()[0]->gameObject().GetComponent<Text>()->text, c.adSkip);
        ads.PressSkip();
    }
    // The streamed part is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// A scene reads its language table once, as it is built: its labels and the texts composed in play all
// read that copy.
TEST_F(MenuSceneTest, ASceneReadsItsLanguageTableOnce) {
    // Installed before the loader is saved, so that the wrapper below has the real loader to pass
    // each read on to.
    InstallTranslationTables();
    const LanguageTables::Loader real = LanguageTables::loader;
    int reads = 0;
    LanguageTables::loader = [&](const std::string& table, LanguageTables::Entries& out) {
        ++reads;
        return real(table, out);
    };
    env.prefs().SetInt("Lang", LanguageCode::German);
    for (const char* scene : {"GameScene", "MainMenuScene", "GameScene"}) {
        // Counted anew for each scene. The frame and the lookup come before the check, so a read
        // caused by either would show as 2. The second GameScene must read again as well: a copy
        // kept from an earlier scene would give 0.
        reads = 0;
        world().LoadSceneNow(scene);
        world().Frame(kFrame);
        EXPECT_EQ(LanguageTables::Text("level", "LEVEL"), "STUFE");
        EXPECT_EQ(reads, 1) << scene;
    }
    EXPECT_EQ(TextOf("Floor 0/Level"), "STUFE\n1");
    // The counting loader holds references to locals of this test and must not outlive it.
    LanguageTables::loader = real;
}

// A text asked for at run time exists in every table, since every table holds the same keys.
TEST(LanguageTablesTest, EveryTableHoldsTheSameKeys) {
    InstallTranslationTables();
    std::set<std::string> first;
    for (const char* table : {"Translation_DU", "Translation_FR", "Translation_GE", "Translation_IT", "Translation_SP"}) {
        auto so = TextTranslationSO::Load(table);
        ASSERT_TRUE(so) << table;
        const std::set<std::string> keys(so->Key_Translation.key.begin(), so->Key_Translation.key.end());
        EXPECT_EQ(so->Key_Translation.key.size(), so->Key_Translation.value.size()) << table;
        // The first table, Dutch, sets the measure. Comparing whole sets catches a key that is
        // missing as well as one that only a later table has.
        if (first.empty()) first = keys;
        EXPECT_EQ(keys, first) << table << " does not hold the keys the Dutch table holds";
    }
}
