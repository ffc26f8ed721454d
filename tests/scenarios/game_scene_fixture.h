#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "economy/player_save.h"
#include "frame/engine.h"
#include "frame/game_seams.h"
#include "production/elevator.h"
#include "production/kitchen.h"
#include "scenes/game_scene.h"
#include "support/test_world.h"

namespace pizzeria::test {

// The real game scene, headless: 60 frames per game second on the test world's fake clock.
class GameSceneTest : public ::testing::Test {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { GameSeams::Reset(); }
    void TearDown() override { GameSeams::Reset(); }

    // Starts the scene on a fresh store, or on a copy of the given stored values (a restart from the save).
    void StartGame(const std::map<std::string, platform::PreferenceStore::Value>* saved = nullptr) {
        game.reset();
        auto prefs = std::make_unique<platform::PreferenceStore>();
        if (saved)
            for (const auto& [key, value] : *saved) {
                if (auto* s = std::get_if<std::string>(&value)) prefs->SetString(key, *s);
                if (auto* i = std::get_if<int>(&value)) prefs->SetInt(key, *i);
                if (auto* f = std::get_if<float>(&value)) prefs->SetFloat(key, *f);
            }
        game = std::make_unique<TestWorld>(std::move(prefs));
        if (saved) PlayerSave::LoadMoney({});
        RegisterGameScene(world());
        world().LoadSceneNow("GameScene");
        world().Frame(kFrame);  // the first frame: floors come up
    }
    // Stops the game and starts it again from what it stored.
    void Restart() {
        const auto saved = game->prefs().values();
        StartGame(&saved);
    }

    // Starts the scene on a save written by `write` (through PlayerSave, on a store of its own).
    void StartGameOn(const std::function<void()>& write) {
        game.reset();
        std::map<std::string, platform::PreferenceStore::Value> saved;
        {
            TestWorld seed;
            write();
            saved = seed.prefs().values();
        }
        StartGame(&saved);
    }
    static KitchenStats FloorRecord(int level, double pizzaPrice, float preparationTime, bool boss) {
        KitchenStats s;
        s.CurrentLevel = level;
        s.LevelUpPrice = 100;
        s.ChefWalkSpeed = 0.8f;
        s.ChefPreparationTime = preparationTime;
        s.ChefPizzaPrice = pizzaPrice;
        s.BossIsUnlocked = boss;
        return s;
    }

    platform::World& world() { return game->world; }
    platform::PreferenceStore& prefs() { return game->prefs(); }

    GameObject* Obj(const std::string& name) {
        GameObject* o = FindSceneObject(world(), name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    }
    bool Exists(const std::string& name) { return FindSceneObject(world(), name) != nullptr; }
    bool Shown(const std::string& name) { return IsShown(FindSceneObject(world(), name)); }
    template <class T>
    T* Get(const std::string& name) {
        GameObject* o = Obj(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const std::string& name) {
        auto* t = Get<Text>(name);
        return t ? t->text : "<no text>";
    }
    Kitchen* Floor(int i) { return Get<Kitchen>("Floor " + std::to_string(i)); }
    void Tap(const std::string& name) {
        world().QueuePointer(Obj(name), platform::World::PointerKind::Down);
        world().Frame(kFrame);
    }
    // Plays frames until the condition holds; false if it did not within the given game seconds.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        for (double t = 0; t < maxSeconds; t += kFrame) {
            if (done()) return true;
            world().Frame(kFrame);
        }
        return done();
    }
    void Run(double seconds) { world().Advance(seconds, kFrame); }
    void GiveMoney(double m) {
        PlayerSave::SetMoneyForTesting(0);
        PlayerSave::AddMoney(m);
    }

    std::unique_ptr<TestWorld> game;
};

}  // namespace pizzeria::test
