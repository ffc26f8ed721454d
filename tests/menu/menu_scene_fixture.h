/*
 * Gives the menu tests a world of their own with a fake device language and a fake account
 * service. SetUp hooks these into the static seams and TearDown takes them out again. A test sets
 * device, accounts or preferences first and then calls OpenMenu, because the menu reads them as it
 * starts.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/game_seams.h"
#include "game/game_manager.h"
#include "menu/text_translations.h"
#include "platform/log.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "support/test_world.h"

namespace pizzeria::test {

struct FixedLanguage : ISystemLanguage {
    int code = LanguageCode::English;
    int SystemLanguage() override { return code; }
};

struct FakeAccounts : IAccountService {
    bool logged = false;
    bool IsLogged() override { return logged; }
};

// Both scenes registered on a fresh install, a device language of our choosing and the log captured.
class MenuSceneTest : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        GameSeams::Reset();
        GameSeams::systemLanguage = &device;
        GameSeams::accounts = &accounts;
        DataBetweenScene::OpenAccountWindow = false;
        // Only warnings are kept, and they add up over the whole test, however often the menu is
        // opened.
        platform::Log::SetSink([this](platform::LogLevel level, std::string_view m) {
            if (level == platform::LogLevel::Warning) warnings.emplace_back(m);
        });
        RegisterMenuScene(world());
        RegisterGameScene(world());
    }
    void TearDown() override {
        // The sink captures this fixture and the seams point at its members, so both must be
        // cleared before it is destroyed.
        platform::Log::SetSink({});
        GameSeams::accounts = nullptr;
        DataBetweenScene::OpenAccountWindow = false;
        GameSeams::Reset();
    }

    platform::World& world() { return env.world; }
    void OpenMenu() {
        world().LoadSceneNow("MainMenuScene");
        // One frame lets the new scene start up before a test looks at it.
        world().Frame(kFrame);
    }
    GameObject* Object(const std::string& name) { return FindSceneObject(world(), name); }
    std::string TextOf(const std::string& name) {
        GameObject* o = Object(name);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        // Names the path, so a failed comparison tells which object or Text was not found.
        return t ? t->text : "<none: " + name + ">";
    }
    std::vector<std::string> TriggersOf(const std::string& name) {
        GameObject* o = Object(name);
        Animator* a = o ? o->GetComponent<Animator>() : nullptr;
        // Differs from an empty list, so a missing window cannot pass for one that got no trigger.
        return a ? a->triggers() : std::vector<std::string>{"<none>"};
    }

    TestWorld env;
    FixedLanguage device;
    FakeAccounts accounts;
    std::vector<std::string> warnings;
};

}  // namespace pizzeria::test
