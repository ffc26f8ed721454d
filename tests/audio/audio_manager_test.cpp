/*
 * Checks the sound settings, the random effect picker, the music fade and the registered clips.
 * The manager tests share a fixture that wires one manager to a mixer, a settings object and two
 * icons, and they compare places that must agree: the stored preference, the mixer's group level
 * and the icon. In them 0 stands for on and -80 for off. The other tests build just the objects
 * they need.
 */
#include "audio/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/background_music.h"
#include "audio/game_sounds.h"
#include "audio/rand_sfx.h"
#include "platform/audio/mixer.h"
#include "support/test_world.h"

using namespace pizzeria;

namespace {
// SetUp wires the fields but leaves MyAwake to the tests, because some must put levels into the
// preferences before the manager loads them.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.mixer = &mixer;
        GameObject* o = env.world.CreateGameObject("AudioManager");
        manager = o->AddComponent<AudioManager>();
        manager->source = o->AddComponent<AudioSource>();
        manager->audioSettings = &settings;
        manager->sfxIcon = env.world.CreateGameObject("AudioManager/SFXIcon")->AddComponent<Image>();
        manager->musicIcon = env.world.CreateGameObject("AudioManager/MusicIcon")->AddComponent<Image>();
    }
    // The fallback 12345 is no level used here, so a key that was never written cannot pass for a
    // stored 0.
    float Stored(const char* key) { return env.prefs().GetFloat(key, 12345); }

    test::TestWorld env;
    platform::audio::Mixer mixer;
    AudioSO settings;
    AudioManager* manager = nullptr;
};
}  // namespace

TEST_F(AudioManagerTest, FirstRunTurnsBothChannelsOnAndStoresThem) {
    manager->MyAwake();
    EXPECT_EQ(Stored("Music"), 0);
    EXPECT_EQ(Stored("SFX"), 0);
    EXPECT_EQ(mixer.GroupLevel("Music"), 0);
    EXPECT_EQ(manager->musicIcon->sprite, settings.MusicOn);
    EXPECT_EQ(manager->sfxIcon->sprite, settings.SFXOn);
    EXPECT_EQ(GameSeams::sound, manager);
}

TEST_F(AudioManagerTest, ToggleTurnsOnlyExactSilenceBackOn) {
    // The switch is no threshold: a stored -80 goes to 0, while -79.5, though nearly as low,
    // counts as on and goes to -80.
    struct Case {
        float stored, expected;
        const char* icon;
    } cases[] = {{-80, 0, "music_on"}, {0, -80, "music_off"}, {-3, -80, "music_off"}, {-79.5f, -80, "music_off"}};
    for (const Case& c : cases) {
        // The stored level decides, not the one remembered from the last toggle. Before the third
        // case preMuteMusic is -80 from the second, and a toggle that went by it would give 0; the
        // stored -3 makes it -80.
        env.prefs().SetFloat("Music", c.stored);
        manager->SetOnOffMusic();
        EXPECT_EQ(Stored("Music"), c.expected) << c.stored;
        EXPECT_EQ(mixer.GroupLevel("Music"), c.expected);
        EXPECT_EQ(manager->preMuteMusic, c.expected);
        EXPECT_EQ(manager->musicIcon->sprite, c.icon);
    }
    env.prefs().SetFloat("SFX", -80);
    manager->SetOnOffSFX();
    EXPECT_EQ(Stored("SFX"), 0);
    EXPECT_EQ(manager->sfxIcon->sprite, settings.SFXOn);
}

// The channels enter the mute at different levels, music at -80 and effects at 0. An Unmute that
// switched both on, or left both off, would fail one of the two level checks.
TEST_F(AudioManagerTest, MuteKeepsTheStoredLevelsAndUnmuteRestoresThem) {
    manager->MyAwake();
    manager->SetOnOffMusic();  // the player turns the music off
    manager->Mute();
    EXPECT_EQ(mixer.GroupLevel("Music"), -80);
    EXPECT_EQ(mixer.GroupLevel("SFX"), -80);
    EXPECT_EQ(Stored("SFX"), 0);  // a mute writes nothing
    EXPECT_EQ(manager->sfxIcon->sprite, settings.SFXOff);
    manager->Unmute();
    EXPECT_EQ(Stored("Music"), -80);
    EXPECT_EQ(mixer.GroupLevel("Music"), -80);
    EXPECT_EQ(mixer.GroupLevel("SFX"), 0);
    EXPECT_EQ(manager->musicIcon->sprite, settings.MusicOff);
}

TEST_F(AudioManagerTest, UnmuteWithoutAMuteKeepsTheStoredLevels) {
    env.prefs().SetFloat("SFX", -80);
    manager->MyAwake();
    // No Mute has run, so the levels to return to must already have been set by MyAwake. If only
    // Mute filled them in, this call would apply whatever they started with.
    manager->Unmute();
    EXPECT_EQ(Stored("SFX"), -80);
    EXPECT_EQ(Stored("Music"), 0);
    EXPECT_EQ(mixer.GroupLevel("SFX"), -80);
}

TEST_F(AudioManagerTest, OneShotsPlayAtPitchOne) {
    manager->MyAwake();
    // Moved off 1 first, as otherwise the check would pass even if ClickSFX left the pitch alone.
    manager->source->pitch = 1.2f;
    manager->ClickSFX();
    EXPECT_EQ(manager->source->pitch, 1);
    GameSeams::PlaySellPizzaSFX();
    EXPECT_EQ(manager->source->oneShots(), (std::vector<std::string>{"click", "sell_pizza"}));
}

TEST(RandSFXTest, NeverRepeatsThePreviousClip) {
    struct Case {
        int drawn, prev, count, picked;
    } cases[] = {{0, 0, 2, 1}, {1, 0, 2, 1}, {1, 1, 2, 0}, {2, 2, 3, 0}, {1, 2, 3, 1}, {0, 0, 1, 0}};
    for (const Case& c : cases) EXPECT_EQ(RandSFX::NextIndex(c.drawn, c.prev, c.count), c.picked) << c.drawn << c.prev;
}

TEST(RandSFXTest, PlayRandomPitchesWithinRangeAndWithoutClipsPlaysNothing) {
    test::TestWorld env;
    GameObject* o = env.world.CreateGameObject("Pops");
    auto* rand = o->AddComponent<RandSFX>();
    rand->source = o->AddComponent<AudioSource>();
    rand->PlayRandom();
    EXPECT_TRUE(rand->source->oneShots().empty());
    rand->clips = {"a", "b"};
    for (int i = 0; i < 20; ++i) {
        const int before = rand->prevIndex;
        rand->PlayRandom();
        // With two clips the index has to alternate. A plain random draw would get through all
        // twenty rounds about once in a million runs.
        EXPECT_NE(rand->prevIndex, before);
        EXPECT_GE(rand->source->pitch, RandSFX::kMinPitch);
        EXPECT_LE(rand->source->pitch, RandSFX::kMaxPitch);
    }
}

TEST(BackgroundMusicTest, FadesInByRateTimesFrameTime) {
    test::TestWorld env;
    GameObject* o = env.world.CreateGameObject("Music");
    auto* music = o->AddComponent<BackgroundMusic>();
    music->source = o->AddComponent<AudioSource>();
    music->bgClip = GameSounds::MenuMusic;
    const float frame = 1.0f / 30;
    env.world.Frame(frame);
    music->StartFadeIn(0.35f, 0.25f);
    EXPECT_EQ(music->source->clip, GameSounds::MenuMusic);
    EXPECT_TRUE(music->source->isPlaying());
    int frames = 0;
    float last = music->source->volume;
    // The first frame that leaves the volume unchanged marks the end of the fade. The cap of 100
    // frames, about 3.3 s, ends the loop if the volume never settles.
    while (frames < 100) {
        env.world.Frame(frame);
        ++frames;
        if (music->source->volume == last) break;
        EXPECT_NEAR(music->source->volume - last, 0.25f * frame, 1e-5f);
        last = music->source->volume;
    }
    // 0.35 / 0.25 = 1.4 s, or 42 frames of 1/30 s; the margin of two frames covers the extra one
    // that sees no change.
    EXPECT_NEAR(frames * frame, 1.4f, 2 * frame);  // about target / rate seconds
    EXPECT_GE(last, 0.35f);
    // The last step may carry the volume past the target, but by less than one frame's rise, 0.25
    // / 30 or about 0.0083.
    EXPECT_LT(last, 0.35f + 0.25f * frame + 1e-5f);
}

TEST(BackgroundMusicTest, ATargetOfZeroEndsAtOnce) {
    test::TestWorld env;
    GameObject* o = env.world.CreateGameObject("Music");
    auto* music = o->AddComponent<BackgroundMusic>();
    music->source = o->AddComponent<AudioSource>();
    music->StartFadeIn(0, 0.25f);
    env.world.Advance(0.5, 1.0f / 30);
    EXPECT_EQ(music->source->volume, 0);
    // Reaching the target ends the fade, not the playback.
    EXPECT_TRUE(music->source->isPlaying());
}

TEST(GameSoundsTest, EverySoundOfTheScenesIsRegistered) {
    platform::audio::Mixer mixer;
    GameSounds::Register(mixer);
    for (const char* name : {"click", "sell_pizza", "chef_prepare", "elevator_move", "scooter_engine", "menu_music",
                             "game_music"}) {
        auto clip = mixer.FindClip(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->seconds(), 0.01f) << name;
        float peak = 0;
        for (float v : clip->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.05f) << name;  // audible
        EXPECT_LE(peak, 1.0f) << name;   // not clipped
    }
}
