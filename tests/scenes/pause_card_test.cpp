#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "economy/player_save.h"
#include "economy/save_transfer.h"
#include "frame/update_manager.h"
#include "game/import_card.h"
#include "game/pause_card.h"
#include "platform/net/house_ad_sdk.h"
#include "production/chef.h"
#include "production/kitchen.h"
#include "production/offline_earnings_manager.h"
#include "scenes/dressed_game_scene.h"
#include "services/ads_manager.h"
#include "services/house_ad_tips.h"
#include "toolkit/back_key.h"
#include "toolkit/modal_input.h"

namespace pizzeria {
namespace {

class PauseCardTest : public GameSceneClicks {
public:
    PauseCard& Card() { return *PauseCard::Instance; }
    bool CardShown() { return Obj("PauseCard")->GetComponent<art::WindowMotion>()->shown(); }
    float ChefX() { return runner->Floors()[0]->myChef->transform().position().x; }
};

TEST_F(PauseCardTest, TheBackKeyPausesTheGameAndResumesIt) {
    Execute("tap chef 0");
    Execute("wait 6");  // the chef walks with its pizza
    BackKey::Press();
    runner->Advance(0.5);
    ASSERT_TRUE(CardShown());
    EXPECT_TRUE(ModalInput::AnyUp());
    EXPECT_FALSE(UpdateManager::Instance->enabled());
    const float x = ChefX();
    runner->Advance(2);
    EXPECT_EQ(ChefX(), x);  // the game stands still behind the card
    // The tower behind the card takes no tap.
    // (The card, or one of its own buttons over the shaft, takes it.)
    const GameObject* picked = pointer.Pick(world(), PixelOf(Obj("Elevator")));
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->name().rfind("PauseCard", 0), 0u) << picked->name();

    // Away and back with the card up: the focus return does not set the game going behind it.
    Execute("blur");
    Execute("focus");
    runner->Advance(1);
    EXPECT_EQ(ChefX(), x);
    EXPECT_TRUE(Card().isOpen);

    Click("PauseCard/Resume");
    runner->Advance(0.5);
    EXPECT_FALSE(CardShown());
    EXPECT_TRUE(UpdateManager::Instance->enabled());
    runner->Advance(0.5);
    EXPECT_NE(ChefX(), x);

    BackKey::Press();  // the back key toggles: open, then resume
    runner->Advance(0.5);
    EXPECT_TRUE(Card().isOpen);
    BackKey::Press();
    runner->Advance(0.5);
    EXPECT_FALSE(Card().isOpen);
    EXPECT_FALSE(CardShown());
}

// For a page or a phone without a back key: the HUD's pause button does what the key does, and is not there
// while the card (or any modal) is up.
TEST_F(PauseCardTest, ThePauseButtonOpensTheCardAndResumeClosesIt) {
    Execute("wait 1");
    Click("HUD/Pause");
    runner->Advance(0.5);
    ASSERT_TRUE(CardShown());
    EXPECT_TRUE(Card().isOpen);
    EXPECT_FALSE(UpdateManager::Instance->enabled());
    renderer.Render(world());
    EXPECT_FALSE(Obj("HUD/Pause")->activeSelf());  // hidden under the card
    EXPECT_EQ(pointer.Pick(world(), PixelOf(Obj("HUD/Pause"))), Obj("PauseCard"));

    Click("PauseCard/Resume");
    runner->Advance(0.5);
    EXPECT_FALSE(CardShown());
    EXPECT_TRUE(UpdateManager::Instance->enabled());
    renderer.Render(world());
    EXPECT_TRUE(Obj("HUD/Pause")->activeSelf());
    Click("HUD/Pause");  // and again
    EXPECT_TRUE(Card().isOpen);
}

TEST_F(PauseCardTest, NoAdComesOverThePausedGameAndWhileAnAdShowsTheBackKeyIsTheAds) {
    auto ads = std::make_shared<platform::net::HouseAdSdk>(HouseAdTipSettings());
    platform::net::AdSdk::Install(ads);
    Execute("ad interstitial");  // the game's ads come up (too early for one to show)
    Execute("back");
    runner->Advance(400);  // past the first interstitial's time and its interval
    EXPECT_FALSE(AdsManager::Instance->showing());
    EXPECT_FALSE(UpdateManager::Instance->enabled());

    Execute("back");  // resumed: the interstitials come again (after the first play's rating prompt)
    runner->Advance(300);
    EXPECT_TRUE(AdsManager::Instance->showing());
    renderer.Render(world());
    EXPECT_FALSE(Obj("HUD/Pause")->activeSelf());  // no pause button over the ad either
    Execute("back");  // the ad's, as on a phone: the card does not open behind it
    EXPECT_FALSE(Card().isOpen);
    platform::net::AdSdk::Install(nullptr);
}

TEST_F(PauseCardTest, TheSoundSwitchesAreStoredAndShown) {
    Execute("back");
    EXPECT_TRUE(PauseCard::MusicOn());
    EXPECT_TRUE(PauseCard::EffectsOn());
    Click("PauseCard/Music");
    EXPECT_FALSE(PauseCard::MusicOn());
    EXPECT_TRUE(PauseCard::EffectsOn());
    EXPECT_EQ(world().preferences().GetFloat("Music", 0), -80);
    Click("PauseCard/Effects");
    EXPECT_FALSE(PauseCard::EffectsOn());
    Click("PauseCard/Music");
    EXPECT_TRUE(PauseCard::MusicOn());
    EXPECT_EQ(world().preferences().GetFloat("Music", -1), 0);
}

TEST_F(PauseCardTest, LeavingForTheTitleScreenStampsTheTimeAwayLikeALostFocus) {
    for (const char* line : {"money 1e6", "manager chef 0", "hire", "manager elevator", "hire", "manager delivery", "hire",
                             "wait 2"})
        Execute(line);
    world().preferences().SetString("LastOnline", "");  // so only the leaving can stamp it
    Execute("back");
    Click("PauseCard/TitleScreen");
    runner->Advance(0.2);
    EXPECT_EQ(world().activeScene().name, "MainMenuScene");
    const std::string stamp = world().preferences().GetString("LastOnline", "");
    EXPECT_EQ(stamp, world().wallClock().Now().ToGeneralText());

    Execute("away 600");
    Execute("play");
    runner->Advance(0.1);  // the new scene's first frame
    auto* offline = OfflineEarningsManager::Instance.get();
    ASSERT_NE(offline, nullptr);
    EXPECT_TRUE(offline->isOpen);  // the ten minutes on the title screen are paid as time away
    EXPECT_EQ(offline->offlineTimeText->text, "0 <SIZE=28>HR</size> 10 <SIZE=28>MIN</size> 0 <SIZE=28>SEC</size>");
}

TEST_F(PauseCardTest, ExportSaveWritesTheWholeSaveAndSaysWhere) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("pizzeria-pause-export-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    PauseCard::exportFolder = folder;
    Execute("money 1234");
    for (const std::string& key : SaveTransfer::IdentityKeys()) world().preferences().SetString(key, "id-of-" + key);
    Execute("back");
    Click("PauseCard/Export");
    ASSERT_FALSE(Card().lastExport.empty());
    EXPECT_TRUE(std::filesystem::exists(Card().lastExport));
    EXPECT_EQ(Card().exportText->text, "Save exported:\n" + folder.string() + "/\n" +
                                           Card().lastExport.filename().string() + "\nSign-in identifiers were left out");
    std::ifstream in(Card().lastExport);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto values = SaveTransfer::FromJson(text, error);
    ASSERT_TRUE(values) << error;
    EXPECT_TRUE(values->count(PlayerSave::MONEY_KEY));
    for (const std::string& key : SaveTransfer::IdentityKeys()) {
        EXPECT_TRUE(world().preferences().Find(key)) << key << " is in the save";
        EXPECT_FALSE(values->count(key)) << key << " is left out of the export";
    }
    EXPECT_TRUE(Card().isOpen);  // the card stays up, the game paused

    // Nowhere to write: the card says so instead of pretending.
    PauseCard::exportFolder = "/proc/no-such-place/exports";
    Card().lastExport.clear();
    Click("PauseCard/Export");
    EXPECT_TRUE(Card().lastExport.empty());
    EXPECT_EQ(Card().exportText->text, "The save could not be exported\n/proc/no-such-place/exports/");
    PauseCard::exportFolder.clear();
    std::filesystem::remove_all(folder);
}

TEST_F(PauseCardTest, ExportsGoBesideTheSaveEachUnderANameOfItsOwn) {
    const auto dir = std::filesystem::temp_directory_path() / ("pizzeria-pause-exports-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    HeadlessRunner::Options o;
    o.saveFile = (dir / "preferences.sqlite3").string();
    runner.reset();  // one world at a time
    runner = std::make_unique<HeadlessRunner>(o);
    renderer.Render(world());
    Execute("money 4321");
    Execute("back");
    Click("PauseCard/Export");
    const auto first = Card().lastExport;
    Click("PauseCard/Export");  // again within the same second of the game's clock
    const auto second = Card().lastExport;
    EXPECT_EQ(first.parent_path(), dir / "exports");
    EXPECT_EQ(first.filename().string(), "pizzeria-save-" + world().wallClock().Now().ToIso().substr(0, 10) + "T12-00-00.json");
    EXPECT_EQ(second.filename().string(), "pizzeria-save-" + world().wallClock().Now().ToIso().substr(0, 10) + "T12-00-00-2.json");
    for (const auto& file : {first, second}) {
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        const auto values = SaveTransfer::FromJson(text, error);
        ASSERT_TRUE(values) << file << ": " << error;
        EXPECT_EQ(*values, world().preferences().values()) << "the whole save, key by key";
    }
    runner.reset();
    std::filesystem::remove_all(dir);
}


// A scratch folder for the card's exports and imports, gone with the test.
struct ScratchExports {
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("pizzeria-pause-import-" + std::to_string(::getpid()));
    ScratchExports() {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        PauseCard::exportFolder = folder;
    }
    ~ScratchExports() {
        PauseCard::exportFolder.clear();
        std::filesystem::remove_all(folder);
    }
    // A file newer than every export there, so that it is the one an import takes.
    std::string Put(const std::string& text, const std::string& name = "from-elsewhere.json") {
        const auto file = folder / name;
        std::ofstream(file, std::ios::binary) << text;
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() + std::chrono::hours(1));
        return file.filename().string();
    }
};

TEST_F(PauseCardTest, ImportAsksFirstThenRestartsTheGameFromTheFile) {
    ScratchExports scratch;
    Execute("money 1234");
    Execute("back");
    Click("PauseCard/Export");
    const std::string exported = Card().lastExport.filename().string();
    Click("PauseCard/Resume");
    Execute("money 98765");  // the save moves on after the export
    Execute("back");

    Click("PauseCard/Import");
    runner->Advance(0.5);
    ASSERT_TRUE(ImportCard::Instance->isOpen);
    EXPECT_EQ(ImportCard::Instance->fileText->text, exported + "\n$1.23K");
    Click("ImportCard/Cancel");  // not yet: nothing changes
    runner->Advance(0.5);
    EXPECT_FALSE(ImportCard::Instance->isOpen);
    EXPECT_EQ(PlayerSave::Money(), 98765);
    EXPECT_TRUE(Card().isOpen);

    Click("PauseCard/Import");
    runner->Advance(0.5);
    const PauseCard* before = PauseCard::Instance.get();
    Click("ImportCard/Replace");
    runner->Advance(0.5);  // the game starts again, from the file
    ASSERT_NE(PauseCard::Instance.get(), nullptr);
    EXPECT_NE(PauseCard::Instance.get(), before) << "a new game scene";
    EXPECT_FALSE(Card().isOpen);
    EXPECT_EQ(PlayerSave::Money(), 1234);
}

// Files the game cannot use are refused on the card, by name, and the save stays as it was.
TEST_F(PauseCardTest, AFileTheGameCannotUseIsRefusedAndTheSaveKept) {
    ScratchExports scratch;
    Execute("money 4321");
    // The save but the time stamp of the pause, which moves on by itself.
    auto save = [this] {
        auto values = world().preferences().values();
        values.erase("LastOnline");
        return values;
    };
    const auto saved = save();
    Execute("back");
    const std::string cases[] = {
        "",                                                                          // no bytes at all
        "not a save",                                                                // not JSON
        "{\"format\": \"another-game\", \"version\": 1, \"keys\": {}}",                // not this game's
        "{\"format\": \"pizzeria-save\", \"version\": 1, \"keys\": {\"Money\": {\"type\": \"string\", \"value\": \"-5\"}}}",
        std::string("{\"format\": \"pizzeria-save\", \"version\": 1, \"keys\": {}}\0{", 49),  // bytes after the document
    };
    for (const std::string& text : cases) {
        const std::string name = scratch.Put(text);
        Click("PauseCard/Import");
        runner->Advance(0.5);
        EXPECT_FALSE(ImportCard::Instance->isOpen) << text;
        EXPECT_EQ(Card().exportText->text, "This file was not imported; your save is unchanged:\n" + name) << text;
        EXPECT_EQ(save(), saved) << text;
    }
    std::filesystem::remove_all(scratch.folder);
    Click("PauseCard/Import");
    EXPECT_EQ(Card().exportText->text, "No save file to import\n" + scratch.folder.string() + "/");
}

// A file's name is shown as words, never as the game's text markup, and cut short when too long for the card.
TEST_F(PauseCardTest, AChosenFileNameIsShownAsItsWords) {
    ScratchExports scratch;
    Execute("back");
    scratch.Put("not a save", "<size=300>" + std::string(70, 'x') + ".json");
    Click("PauseCard/Import");
    EXPECT_EQ(Card().exportText->text,
              "This file was not imported; your save is unchanged:\n\u2039size=300>" + std::string(50, 'x') + "\u2026");
}

}  // namespace
}  // namespace pizzeria
