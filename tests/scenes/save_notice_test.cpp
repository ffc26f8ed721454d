// A save that keeps nothing of this run, seen by the player: the menu and the game scene as the app builds
// them say so in every language, on a plate that holds the text on a tall and on a wide screen.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/app_scenes.h"
#include "app/menu_screenshot.h"
#include "frame/game_seams.h"
#include "menu/text_translations.h"
#include "runner/headless_runner.h"
#include "scenes/art/ui_art.h"
#include "services/services_setup.h"
#include "support/layout_check.h"
#include "support/ordinary_user.h"
#include "support/test_world.h"

namespace pizzeria::test {
namespace {
namespace fs = std::filesystem;

// Serves twice: as the text expected after a failure, and as the fallback given to the language
// lookup, so another language that returns this very text is reported as untranslated.
const char* const kEnglish = "The save cannot be written: progress will not be kept";


std::string TextOf(World& world, const std::string& name) {
    for (const auto& o : world.objects())
        if (o->name() == name && !o->IsDestroyed())
            if (auto* t = o->GetComponent<Text>()) return o->activeInHierarchy() ? t->text : "<hidden>";
    return "<none>";
}

// The app's scenes, offline, on the given store.
struct AppWorld {
    explicit AppWorld(std::unique_ptr<platform::PreferenceStore> store, const fs::path& dataDir) : env(std::move(store)) {
        GameSeams::Reset();
        AppOptions options;
        options.offline = true;
        options.dataDir = dataDir.string();
        services = InstallAppServices(env.world, options);
        RegisterAppScenes(env.world);
    }
    ~AppWorld() {
        // The services go first, while the seams and the world still stand. Left to the member
        // destructors, they would outlive the reset on the next line.
        services.reset();
        GameSeams::Reset();
    }
    TestWorld env;
    std::unique_ptr<ServicesRuntime> services;
};

class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory;
        // whatever an earlier process with the same id left there is removed first.
        dir = fs::temp_directory_path() / ("pizzeria-notice-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The read-only test opens the save inside RunAsOrdinaryUser, where the user may not own
        // this directory and so needs the rights to list and enter it.
        fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
    }
    void TearDown() override {
        // Runs after every test, though just one of them takes the write permission away.
        MakeWritable(dir / "preferences.sqlite3");
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(SaveNoticeTest, ASaveThatKeepsProgressShowsNoNotice) {
    AppWorld app(std::make_unique<platform::PreferenceStore>(dir / "preferences.sqlite3"), dir);
    for (const char* scene : {"MainMenuScene", "GameScene"}) {
        app.env.world.LoadSceneNow(scene);
        app.env.world.Frame(1.0f / 60);
        // Looks for a part of the name, so the menu's "Canvas/SaveNotice/Text" and the game's
        // "SaveNotice/Text" would both be caught.
        for (const auto& o : app.env.world.objects())
            EXPECT_EQ(o->name().find("SaveNotice"), std::string::npos) << scene << ": " << o->name();
    }
}

// A save that stops taking commits in the middle of a game (here another program turns its table into a view)
// brings the same notice at the next frame, on either screen.
TEST_F(SaveNoticeTest, ASaveThatFailsMidGameSaysSoAtTheNextFrame) {
    for (const char* scene : {"MainMenuScene", "GameScene"}) {
        SCOPED_TRACE(scene);
        // The pass before left a view where the table was, so each scene begins with a new file.
        fs::remove(dir / "preferences.sqlite3");
        AppWorld app(std::make_unique<platform::PreferenceStore>(dir / "preferences.sqlite3"), dir);
        World& world = app.env.world;
        world.LoadSceneNow(scene);
        world.Frame(1.0f / 60);
        const std::string notice = std::string(scene) == "GameScene" ? "SaveNotice/Text" : "Canvas/SaveNotice/Text";
        EXPECT_EQ(TextOf(world, notice), "<none>");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "preferences.sqlite3").c_str(), &other), SQLITE_OK);
        // SQLite lets a view be read like a table but refuses to write to it without an INSTEAD OF
        // trigger. The store's connection stays open and its next commit fails.
        ASSERT_EQ(sqlite3_exec(other,
                               "DROP TABLE prefs; CREATE VIEW prefs AS SELECT 'k' AS key, 0 AS type, "
                               "NULL AS text_value, NULL AS int_value, NULL AS float_value",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close(other);
        world.preferences().SetString("Money", "5");
        // The failed flush is what turns keepsProgress false; the Frame after it is the one that
        // must bring up the notice.
        EXPECT_FALSE(world.preferences().Flush());
        EXPECT_FALSE(world.preferences().keepsProgress());
        world.Frame(1.0f / 60);
        EXPECT_EQ(TextOf(world, notice), kEnglish);
    }
}

TEST_F(SaveNoticeTest, AReadOnlySaveIsSaidToKeepNothingInEveryLanguageOnBothScreens) {
    {
        // A headless run leaves a save with real content. The block ends the runner before the
        // file loses its write permission.
        HeadlessRunner::Options o;
        o.saveFile = (dir / "preferences.sqlite3").string();
        HeadlessRunner runner(o);
        std::istringstream in("money 5000\nbuy-floor 1\n");
        std::ostringstream out;
        std::string error;
        ASSERT_TRUE(runner.Run(in, out, error)) << error;
    }
    MakeReadOnly(dir / "preferences.sqlite3");
    // Nothing is asserted inside the call: faults are gathered as strings, returned, and turned
    // into test failures by the loop at the end.
    const auto faults = RunAsOrdinaryUser([&] {
        std::vector<std::string> f;
        AppWorld app(std::make_unique<platform::PreferenceStore>(dir / "preferences.sqlite3"), dir);
        World& world = app.env.world;
        // If the store could still write, the checks below would prove nothing, so the run stops
        // here with that single fault.
        if (world.preferences().status() != platform::PreferenceStore::OpenStatus::ReadOnly)
            return std::vector<std::string>{"the save did not open read-only"};
        for (const bool wide : {false, true}) {
            const int width = wide ? 960 : 540, height = wide ? 540 : 960;
            LayoutCheck check({float(width), float(height)});
            if (!check.hasFont()) return std::vector<std::string>{"no font for the layout check"};
            for (const CheckedLanguage& l : kLanguages) {
                const std::string where = std::string(l.name) + (wide ? ", landscape, " : ", portrait, ");
                world.preferences().SetInt("Lang", l.code);  // in memory: nothing reaches the file
                const std::string said = LanguageTables::Text("save_not_kept", kEnglish);
                if (l.code != LanguageCode::English && said == kEnglish) f.push_back(where + "no translation");
                // Compares the text first, then lays the world out and keeps just the problems
                // that name SaveNotice, so an unrelated layout fault does not fail this test.
                auto expect = [&](const std::string& scene, const std::string& notice) {
                    if (TextOf(world, notice) != said)
                        f.push_back(where + scene + ": the notice says '" + TextOf(world, notice) + "'");
                    check.LayOut(world);
                    for (const std::string& p : check.Check(world, where + scene))
                        if (p.find("SaveNotice") != std::string::npos) f.push_back(p);
                };
                world.LoadSceneNow("MainMenuScene");
                MenuScriptPlayer player(world, width, height);
                player.Wait(0.5);
                std::string error;
                // An open news window is closed first, so that it neither covers the notice nor
                // takes the tap meant for Play.
                if (auto* news = player.Find("Canvas/NewsWindow"); news && news->GetComponent<art::WindowMotion>()->shown()) {
                    if (!player.Tap("Canvas/NewsWindow/Panel/OkButton", error)) f.push_back(where + error);
                    player.Wait(0.5);
                }
                expect("menu", "Canvas/SaveNotice/Text");
                // The notice takes no taps: the buttons beside it answer as ever.
                if (!player.Tap("Canvas/PlayButton", error)) f.push_back(where + error);
                player.Wait(0.5);
                if (world.activeScene().name != "GameScene") f.push_back(where + "Play did not open the game");
                expect("game", "SaveNotice/Text");
            }
        }
        // A change made after all the screens must still be refused: Flush has to return false on
        // a read-only store.
        world.preferences().SetString("Money", "1");
        if (world.preferences().Flush()) f.push_back("a flush said the progress was kept");
        return f;
    });
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace pizzeria::test
