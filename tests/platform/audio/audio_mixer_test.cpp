/*
 * Drives the mixer by hand: the tests register clips, start voices and pull stereo frames with Mix
 * into a float buffer whose values they check. Most clips hold one constant level, so an output
 * sample is that level times the volume and the group's gain, summed over the voices. Clips made
 * later or in parts are held back with a mutex or HoldMaking, which has to be let go before
 * WaitForClips, or the wait would not end. The remaining tests play sources through the engine,
 * open the SDL output by driver name and check synthesized samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_engine.h"
#include "platform/audio/synth.h"
#include "platform/audio_source.h"
#include "platform/sdl/sdl_audio_output.h"
#include "platform/world.h"

using namespace platform;
using namespace platform::audio;

namespace {
// The parentheses matter: they pick the vector's count-and-value constructor, where braces would
// make a list of two samples.
AudioClip Constant(float value, int frames) { return {44100, std::vector<float>(size_t(frames), value)}; }

// Pulls the mixer until it goes quiet; the number of frames it played.
int FramesUntilSilent(Mixer& m) {
    // A frame is two floats, left and right, so 64 frames need 128.
    std::vector<float> buf(2 * 64);
    int frames = 0;
    // The count grows in blocks of 64, so a length is rounded up to a whole block; the upper limit
    // ends the loop if a voice keeps playing.
    while (m.voiceCount() > 0 && frames < 1000000) {
        m.Mix(buf.data(), 64);
        frames += 64;
    }
    return frames;
}
}  // namespace

TEST(AudioMixer, DecibelsBecomeGain) {
    // The gain is 10 to the power of db / 20: -20 gives 0.1 and 6.0206 gives 2. From -80 down
    // silence is expected.
    struct Case {
        float db, gain;
    } cases[] = {{0, 1}, {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {-80, 0}, {-120, 0}, {6.0206f, 2}};
    for (const Case& c : cases) EXPECT_NEAR(DecibelsToGain(c.db), c.gain, 1e-4) << c.db;
}

TEST(AudioMixer, OverlappingOneShotsAddUpUnderTheirGroupLevel) {
    Mixer m;
    m.AddClip("click", Constant(0.25f, 100));
    m.AddClip("sale", Constant(0.125f, 100));
    m.SetGroupLevel("SFX", -6.0206f);
    m.SetGroupLevel("Music", -80);
    // Voices started under id 0 do not replace one another, so all three play at once.
    ASSERT_TRUE(m.Start(0, "click", "SFX", 1, 1, false));
    ASSERT_TRUE(m.Start(0, "sale", "SFX", 1, 1, false));
    ASSERT_TRUE(m.Start(0, "click", "Music", 1, 1, false));  // silenced group
    EXPECT_FALSE(m.Start(0, "missing", "SFX", 1, 1, false));
    std::vector<float> out(2 * 10);
    m.Mix(out.data(), 10);
    // (0.25 + 0.125) * 0.5 = 0.1875; the click in the Music group adds nothing.
    EXPECT_NEAR(out[0], (0.25f + 0.125f) * 0.5f, 1e-5);
    EXPECT_NEAR(out[1], out[0], 1e-7);
    // A new level also reaches voices that are already playing. Index 18 is the left sample of the
    // block's last frame, so a gain that glides there within the block would pass too.
    m.SetGroupLevel("SFX", 0);
    m.Mix(out.data(), 10);
    EXPECT_NEAR(out[18], 0.375f, 1e-5);
}

TEST(AudioMixer, ASoundAskedForBeforeItsClipIsMadeStartsWhenItIs) {
    Mixer m;
    std::mutex gate;
    gate.lock();  // holds the making of the music until the test lets it go
    // The maker refers to the mutex, which is declared after the mixer and so destroyed before it;
    // WaitForClips below sees to it that the maker is done by then.
    m.AddClipLater("music", [&] {
        std::lock_guard wait(gate);
        return Constant(0.5f, 200);
    });
    m.AddClipLater("click", [] { return Constant(0.25f, 100); });
    // The name is enough to start a voice, and the voice counts as playing while it waits for its
    // samples.
    ASSERT_TRUE(m.Start(7, "music", "Music", 1, 1, true));
    EXPECT_TRUE(m.IsPlaying(7));
    std::vector<float> out(2 * 50);
    m.Mix(out.data(), 50);
    EXPECT_EQ(out[0], 0.0f) << "silent while the clip is made";
    m.Change(7, 0.5f, 1);  // a fade goes on meanwhile
    gate.unlock();
    m.WaitForClips();
    m.Mix(out.data(), 50);
    EXPECT_NEAR(out[0], 0.25f, 1e-6) << "from the clip's start, at the volume it has reached";
    EXPECT_NE(m.FindClip("click"), nullptr);
    EXPECT_FALSE(m.Start(0, "never asked for", "SFX", 1, 1, false));
}

TEST(AudioMixer, AClipMadeInPartsPlaysWhatIsMadeAndWaitsAtItsEdge) {
    Mixer m;
    std::mutex gate;
    gate.lock();  // holds the second half until the test lets it go
    // The maker gets the clip with its 200 samples already in place and returns how many are
    // ready, counted from the start. It is called again until all are, and tells its two calls
    // apart by the first sample, 0 and then 0.5.
    m.AddClipInParts("piece", 44100, 200, [&](AudioClip& clip) -> size_t {
        if (clip.samples[0] == 0) {
            for (size_t i = 0; i < 100; ++i) clip.samples[i] = 0.5f;
            return 100;
        }
        std::lock_guard wait(gate);
        for (size_t i = 100; i < 200; ++i) clip.samples[i] = 0.25f;
        return 200;
    });
    ASSERT_TRUE(m.Start(7, "piece", "Music", 1, 1, true));
    // A block of 150 frames reaches past the 100 samples made first, so one Mix shows both the
    // sound and the silence after it.
    std::vector<float> out(2 * 150);
    while (out[0] == 0) m.Mix(out.data(), 150);  // until the first half is made
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[2 * 98], 0.5f, 1e-6);
    EXPECT_EQ(out[2 * 120], 0.0f) << "silent at the edge of what is made";
    EXPECT_EQ(m.FindClip("piece"), nullptr) << "not whole yet";
    gate.unlock();
    m.WaitForClips();
    // The voice stands at the end of the first half, at about sample 99. Frame 2 is then sample
    // 101, in the second half, and frame 110 is sample 209, which wraps round to 9.
    m.Mix(out.data(), 150);
    EXPECT_NEAR(out[0], 0.5f, 1e-6) << "goes on where it waited";
    EXPECT_NEAR(out[2 * 2], 0.25f, 1e-6);
    EXPECT_NEAR(out[2 * 110], 0.5f, 1e-6) << "and loops to the start once whole";
    ASSERT_NE(m.FindClip("piece"), nullptr);
}

TEST(AudioMixer, APieceIsMadeOnlyOnceItPlaysAndNothingIsMadeWhileHeld) {
    Mixer m;
    // Atomic, because the test reads it while a part may be in the making on another thread.
    std::atomic<int> partsMade{0};
    auto piece = [&](float level) {
        return [&partsMade, level](AudioClip& clip) -> size_t {
            ++partsMade;
            std::fill(clip.samples.begin(), clip.samples.end(), level);
            return clip.samples.size();
        };
    };
    m.HoldMaking(true);
    // The last argument puts the making off until the piece is played or WaitForClips asks for it.
    m.AddClipInParts("menu", 44100, 100, piece(0.5f), true);
    m.AddClipInParts("game", 44100, 100, piece(0.25f), true);
    ASSERT_TRUE(m.Start(7, "game", "Music", 1, 1, true)) << "a piece not made yet can be started";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(partsMade, 0) << "nothing is made while held";
    m.HoldMaking(false);
    std::vector<float> out(2 * 50);
    // The deadline turns a piece that is never made into a failed check instead of a test that
    // hangs.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (out[0] == 0 && std::chrono::steady_clock::now() < giveUp) m.Mix(out.data(), 50);
    EXPECT_NEAR(out[0], 0.25f, 1e-6) << "the piece played is made";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(partsMade, 1) << "the piece nobody plays is not";
    EXPECT_EQ(m.FindClip("menu"), nullptr);
    m.WaitForClips();
    EXPECT_EQ(partsMade, 2) << "waiting for every clip makes it too";
    ASSERT_NE(m.FindClip("menu"), nullptr);
    EXPECT_EQ(m.FindClip("menu")->samples[0], 0.5f);
}

TEST(AudioMixer, PitchChangesHowLongAClipPlays) {
    // 6400, 3200 and 12800 are all multiples of 64, so the block size of FramesUntilSilent adds
    // nothing to them.
    struct Case {
        float pitch;
        int frames;
    } cases[] = {{1, 6400}, {2, 3200}, {0.5f, 12800}};
    for (const Case& c : cases) {
        Mixer m;
        m.AddClip("tone", Synth::Tone(440, 6400.0f / 44100));
        m.Start(0, "tone", "SFX", 1, c.pitch, false);
        EXPECT_EQ(FramesUntilSilent(m), c.frames) << c.pitch;
    }
}

TEST(AudioMixer, SourcesPlayThroughTheEngineAndAreRecorded) {
    World w;
    AudioEngine engine;
    engine.Install(&w);
    engine.mixer().AddClip("music", Constant(0.5f, 1000));
    engine.mixer().AddClip("click", Constant(0.1f, 1000));
    auto* src = w.CreateGameObject("music")->AddComponent<AudioSource>();
    src->clip = "music";
    src->loop = true;
    src->volume = 0;
    src->mixerGroup = "Music";
    src->Play();
    auto* sfx = w.CreateGameObject("sfx")->AddComponent<AudioSource>();
    sfx->PlayOneShot("click");
    sfx->PlayOneShot("click");
    ASSERT_EQ(engine.requests().size(), 3u);
    EXPECT_TRUE(engine.requests()[1].oneShot);
    EXPECT_EQ(engine.mixer().voiceCount(), 3);
    src->volume = 0.35f;  // a fade moves the volume while the loop plays
    // The volume was set on the source, so a world frame has to run before Mix for the voice to
    // follow it: 0.5 * 0.35 + 0.2 = 0.375.
    w.Frame(0.02f);
    std::vector<float> out(2);
    engine.mixer().Mix(out.data(), 1);
    EXPECT_NEAR(out[0], 0.5f * 0.35f + 0.1f + 0.1f, 1e-5);
    // Stopping the looping source ends its own voice and leaves the two one-shots of the other
    // source playing.
    src->Stop();
    EXPECT_EQ(engine.mixer().voiceCount(), 2);
    engine.Uninstall();
}

TEST(AudioMixer, WithoutADeviceTheGameRunsSilent) {
    Mixer m;
    // SDL takes the driver's name from the environment when audio is opened, so the variable is
    // set before each Open.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(sdl::SdlAudioOutput::Open(m), nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto out = sdl::SdlAudioOutput::Open(m);
    ASSERT_NE(out, nullptr);
    EXPECT_GT(out->rate(), 0);
    out.reset();
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSynth, BuildsToneNoiseChordsAndEnvelopes) {
    // At 44100 samples a second a 441 Hz wave repeats every 100 samples, so sample 10 lies in the
    // first, positive half of the square.
    AudioClip tone = Synth::Tone(441, 0.1f, Wave::Square, 0.5f);
    EXPECT_EQ(tone.samples.size(), 4410u);
    EXPECT_NEAR(tone.samples[10], 0.5f, 1e-6);
    // Sample 2205 is 0.05 s in, after the two opening stages of 0.01 s and before the closing 0.02
    // s, so the level is held at 0.5 * 0.5 = 0.25.
    Synth::Shape(tone, {0.01f, 0.01f, 0.5f, 0.02f});
    EXPECT_NEAR(tone.samples[0], 0, 1e-6);
    EXPECT_NEAR(std::abs(tone.samples[2205]), 0.25f, 1e-3);
    EXPECT_NEAR(tone.samples.back(), 0, 1e-3);
    const AudioClip chord = Synth::Chord({440, 550, 660}, 0.05f);
    for (float s : chord.samples) ASSERT_LE(std::abs(s), 0.5f + 1e-5);
    const AudioClip noise = Synth::Noise(0.05f, 0.3f);
    float peak = 0;
    for (float s : noise.samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 0.3f);
    // The two notes last 0.2 s. Mixing in 0.2 s of tone from 0.1 s on ends at 0.3 s, so MixInto
    // has to lengthen its target.
    AudioClip jingle = Synth::Concat({Synth::Tone(Synth::NoteHz(3), 0.1f), Synth::Tone(Synth::NoteHz(7), 0.1f)});
    Synth::MixInto(jingle, Synth::Tone(Synth::NoteHz(10), 0.2f), 0.1f, 0.5f);
    EXPECT_NEAR(jingle.seconds(), 0.3f, 1e-3);
    EXPECT_NEAR(Synth::NoteHz(12), 880, 1e-3);
}
