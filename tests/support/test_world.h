#pragma once
#include <memory>

#include "economy/player_save.h"
#include "frame/engine.h"

namespace pizzeria::test {

// A world on a fake wall clock (2027-01-02 12:00:00, UTC+01:00) with an in-memory preference store, and the
// wallet's statics reset, so each test starts like a fresh install.
struct TestWorld {
    static platform::DateTime StartTime() { return platform::DateTime::FromUnixSeconds(1798887600.0, 60); }

    explicit TestWorld(std::unique_ptr<platform::PreferenceStore> prefs = nullptr) : world(MakeOptions(std::move(prefs))) {
        PlayerSave::SetMoneyForTesting(0);
        PlayerSave::view = nullptr;
        PlayerSave::IsFirstPlay = false;
    }
    ~TestWorld() { PlayerSave::view = nullptr; }

    platform::FakeWallClock& clock() { return static_cast<platform::FakeWallClock&>(world.wallClock()); }
    platform::PreferenceStore& prefs() { return world.preferences(); }

    platform::World world;

private:
    static platform::World::Options MakeOptions(std::unique_ptr<platform::PreferenceStore> prefs) {
        platform::World::Options o;
        o.seed = 42;
        o.wallClock = std::make_unique<platform::FakeWallClock>(StartTime());
        o.preferences = std::move(prefs);
        return o;
    }
};

}  // namespace pizzeria::test
