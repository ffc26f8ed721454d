#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/app_scenes.h"
#include "app/menu_screenshot.h"
#include "frame/game_settings.h"
#include "pizzeria_services/services_server.h"
#include "platform/net/backend_client.h"
#include "platform/net/url_opener.h"
#include "frame/game_seams.h"
#include "scenes/menu_scene.h"
#include "services/authentication_manager.h"
#include "services/services_setup.h"
#include "support/test_world.h"
#include "toolkit/input_field.h"

namespace pizzeria::test {

// A player's journey through the menu exactly as the app assembles it: the app's own scene registration and
// services set-up, a real pizzeria-services on a loopback port (its database in a scratch file the test can
// read), taps through the real picking and text typed into the focused entry. Steps fail the test with the
// script player's own error.
class MenuJourney : public ::testing::Test {
public:
    struct English : ISystemLanguage {
        int SystemLanguage() override { return LanguageCode::English; }
    };

    void SetUp() override {
        AuthenticationManager::ResetForTesting();
        GameSeams::Reset();
        GameSeams::systemLanguage = &device;
        DataBetweenScene::OpenAccountWindow = false;
        // A parameterised test's name holds a '/': the folder is one level, so removing it leaves nothing.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        folder = std::filesystem::temp_directory_path() / ("pizzeria-journey-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(folder);
        config.databasePath = (folder / "services.db").string();
        config.passwordCost = pizzeria_services::PasswordCost::Minimum;
        config.threadCount = 8;
        ASSERT_TRUE(server.Start(config)) << server.LastError();
        Assemble();
    }
    void TearDown() override {
        TakeApart();
        server.Stop();
        AuthenticationManager::ResetForTesting();
        GameSeams::Reset();
        ClearMenuSceneHooks();  // the app's assembly leaves no hooks behind for the next test
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The game as the app assembles it, on the preference file of the test (the device's storage).
    void Assemble() {
        env = std::make_unique<TestWorld>(std::make_unique<platform::PreferenceStore>(folder / "preferences.sqlite3"));
        AppOptions options;
        options.servicesUrl = server.BaseUrl();
        options.dataDir = folder.string();
        services = InstallAppServices(env->world, options);
        opener = std::make_shared<platform::net::RecordingUrlOpener>();
        platform::net::UrlOpener::Install(opener);
        RegisterAppScenes(env->world);
        player = std::make_unique<MenuScriptPlayer>(env->world, width, height, [this] { return services->Busy(); });
    }
    void TakeApart() {
        player.reset();
        services.reset();
        env.reset();
        platform::net::UrlOpener::Install(nullptr);
    }
    // The application ends and starts again on the same device: only what was stored is left. The server may
    // come back too (on a new port, over the same database), as after an outage.
    void Restart(bool restartServer = false) {
        TakeApart();
        AuthenticationManager::ResetForTesting();
        if (restartServer) {
            server.Stop();
            ASSERT_TRUE(server.Start(config)) << server.LastError();
        }
        Assemble();
    }

    // The menu of a fresh install with its news window closed.
    void OpenMenu() {
        world().LoadSceneNow("MainMenuScene");
        Wait(0.5);
        Tap("Canvas/NewsWindow/Panel/OkButton");
        Wait(0.5);
    }
    void Tap(const std::string& name) {
        std::string error;
        EXPECT_TRUE(player->Tap(name, error)) << error;
    }
    void Type(const std::string& entry, const std::string& text) {
        Tap(entry);
        std::string error;
        EXPECT_TRUE(player->Type(text, error)) << error;
    }
    void Wait(double seconds) { player->Wait(seconds); }
    void SignUp(const std::string& name, const std::string& mail, const std::string& password) {
        Tap("Canvas/LogInButton");
        Wait(0.5);
        const std::string form = "Canvas/AccountWindow/Panel/SignUp/";
        Type(form + "UserName", name);
        Type(form + "Email", mail);
        Type(form + "Password", password);
        Type(form + "RepeatPassword", password);
        Tap(form + "SignUpButton");
        Wait(0.5);
    }

    platform::World& world() { return env->world; }
    platform::PreferenceStore& prefs() { return env->prefs(); }
    GameObject* Object(const std::string& name) { return player->Find(name); }
    bool Shown(const std::string& name) {
        GameObject* o = Object(name);
        return o && o->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) {
        GameObject* o = Object(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : "<no text: " + name + ">";
    }

    // Players of other devices on the leaderboard: each logs in with a device id of its own, takes a name and
    // sends a score, as the game does.
    void SeedPlayers(int count, const std::function<std::string(int)>& name, const std::function<int(int)>& score) {
        constexpr int kAtOnce = 8;
        for (int first = 0; first < count; first += kAtOnce) {
            std::vector<std::shared_ptr<platform::net::BackendClient>> clients;
            for (int i = first; i < std::min(count, first + kAtOnce); ++i) {
                auto c = std::make_shared<platform::net::BackendClient>(platform::net::BackendSettings{server.BaseUrl(), ""});
                clients.push_back(c);
                const nlohmann::json stat = {{"Statistics", {{{"StatisticName", "BuildingLevel"}, {"Value", score(i)}}}}};
                auto failed = [](const platform::net::BackendError& e) { ADD_FAILURE() << e.GenerateErrorReport(); };
                c->Call("LoginWithCustomID", {{"CustomId", "seed-" + std::to_string(i)}, {"CreateAccount", true}}, false,
                        [c, stat, failed, n = name(i)](const nlohmann::json&) {
                            c->Call("UpdateUserTitleDisplayName", {{"DisplayName", n}}, true, nullptr, failed);
                            c->Call("UpdatePlayerStatistics", stat, true, nullptr, failed);
                        },
                        failed);
            }
            auto pending = [&] {
                for (auto& c : clients)
                    if (c->pending() > 0) return true;
                return false;
            };
            for (int frame = 0; frame < 6000 && pending(); ++frame) {
                world().Frame(MenuScriptPlayer::kFrame);
                for (auto& c : clients) c->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_FALSE(pending()) << "the server did not answer the seeding";
        }
    }

    // The first column of every row a query gives, read straight from the server's database.
    std::vector<std::string> Query(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((folder / "services.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                while (sqlite3_step(st) == SQLITE_ROW) {
                    const unsigned char* text = sqlite3_column_text(st, 0);
                    rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
                }
            }
            if (!st) ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return rows;
    }

    int width = 540, height = 960;
    std::unique_ptr<TestWorld> env;
    English device;
    std::filesystem::path folder;
    pizzeria_services::ServicesConfig config;
    pizzeria_services::ServicesServer server;
    std::unique_ptr<ServicesRuntime> services;
    std::shared_ptr<platform::net::RecordingUrlOpener> opener;
    std::unique_ptr<MenuScriptPlayer> player;
};

}  // namespace pizzeria::test
