#include "audio/game_sounds.h"

#include "audio/audio_so.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/synth.h"

namespace pizzeria {
namespace {
using platform::audio::AudioClip;
using platform::audio::Envelope;
using platform::audio::Synth;
using platform::audio::Wave;

float Hz(int semitonesFromA4) { return Synth::NoteHz(semitonesFromA4); }

AudioClip MakeClick() {
    AudioClip c = Synth::Tone(1400, 0.05f, Wave::Triangle, 0.6f);
    Synth::MixInto(c, Synth::Noise(0.02f, 0.25f, 7), 0);
    return Synth::Shape(c, {0.001f, 0.03f, 0.0f, 0.01f});
}

AudioClip MakeSale() {
    // A bright two-note chime, like a till.
    AudioClip a = Synth::Tone(Hz(15), 0.12f, Wave::Sine, 0.5f);  // C6
    Synth::Shape(a, {0.002f, 0.06f, 0.5f, 0.05f});
    AudioClip b = Synth::Tone(Hz(22), 0.3f, Wave::Sine, 0.5f);  // G6
    Synth::Shape(b, {0.002f, 0.1f, 0.4f, 0.15f});
    AudioClip c = Synth::Silence(0.42f);
    Synth::MixInto(c, a, 0);
    Synth::MixInto(c, b, 0.09f);
    return c;
}

AudioClip MakePreparation() {
    // Dough slapped and a pan sizzling.
    AudioClip c = Synth::Noise(0.5f, 0.3f, 11);
    Synth::LowPass(c, 2500);
    Synth::Shape(c, {0.01f, 0.2f, 0.4f, 0.2f});
    AudioClip thump = Synth::Sweep(180, 70, 0.12f, Wave::Sine, 0.6f);
    Synth::Shape(thump, {0.002f, 0.08f, 0.0f, 0.02f});
    Synth::MixInto(c, thump, 0);
    return c;
}

AudioClip MakeElevator() {
    // A steady motor hum that loops.
    AudioClip c = Synth::Chord({110, 165, 220}, 1.0f, Wave::Triangle, 0.18f);
    Synth::Tremolo(c, 6, 0.25f);
    Synth::LowPass(c, 900);
    return c;
}

AudioClip MakeScooter() {
    AudioClip c = Synth::Tone(58, 1.0f, Wave::Saw, 0.25f);
    Synth::Tremolo(c, 22, 0.5f);
    Synth::LowPass(c, 700);
    Synth::MixInto(c, Synth::Noise(1.0f, 0.05f, 3), 0);
    return c;
}

// A short loop: a chord each bar and a melody over it, in semitones from A4.
AudioClip MakeMusic(const std::vector<std::vector<int>>& chords, const std::vector<int>& melody, float beat) {
    const float bar = beat * 4;
    AudioClip out = Synth::Silence(bar * float(chords.size()));
    for (size_t i = 0; i < chords.size(); ++i) {
        std::vector<float> hz;
        for (int n : chords[i]) hz.push_back(Hz(n));
        AudioClip pad = Synth::Chord(hz, bar, Wave::Triangle, 0.12f);
        Synth::Shape(pad, {0.05f, 0.3f, 0.7f, 0.3f});
        Synth::MixInto(out, pad, bar * float(i));
        AudioClip bass = Synth::Tone(Hz(chords[i][0] - 12), beat * 2, Wave::Sine, 0.3f);
        Synth::Shape(bass, {0.01f, 0.2f, 0.5f, 0.1f});
        Synth::MixInto(out, bass, bar * float(i));
        Synth::MixInto(out, bass, bar * float(i) + beat * 2);
    }
    for (size_t i = 0; i < melody.size(); ++i) {
        if (melody[i] == 99) continue;  // a rest
        AudioClip note = Synth::Tone(Hz(melody[i]), beat * 0.9f, Wave::Square, 0.07f);
        Synth::LowPass(note, 3000);
        Synth::Shape(note, {0.01f, 0.08f, 0.5f, 0.1f});
        Synth::MixInto(out, note, beat * float(i), 1);
    }
    out.samples.resize(size_t(float(Synth::kRate) * bar * float(chords.size())));
    return out;
}
}  // namespace

std::vector<std::string> GameSounds::Names() {
    return {Click, SellPizza, ChefPrepare, ElevatorMove, ScooterEngine, MenuMusic, GameMusic};
}

void GameSounds::Register(platform::audio::Mixer& mixer) {
    mixer.AddClip(Click, MakeClick());
    mixer.AddClip(SellPizza, MakeSale());
    mixer.AddClip(ChefPrepare, MakePreparation());
    mixer.AddClip(ElevatorMove, MakeElevator());
    mixer.AddClip(ScooterEngine, MakeScooter());
    // C, A minor, F, G: a tarantella-ish skip over it.
    const std::vector<std::vector<int>> chords{{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
    mixer.AddClip(MenuMusic, MakeMusic(chords, {10, 15, 14, 12, 10, 12, 7, 99, 8, 12, 15, 12, 10, 7, 10, 99}, 0.5f));
    mixer.AddClip(GameMusic, MakeMusic(chords, {15, 14, 15, 19, 17, 15, 12, 15, 12, 10, 8, 12, 14, 10, 7, 10}, 0.375f));
}

void GameSounds::RegisterLater(platform::audio::Mixer& mixer) {
    // What the first screen needs first: the menu's music and the click of its buttons.
    const std::vector<std::vector<int>> chords{{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
    mixer.AddClipLater(MenuMusic, [chords] {
        return MakeMusic(chords, {10, 15, 14, 12, 10, 12, 7, 99, 8, 12, 15, 12, 10, 7, 10, 99}, 0.5f);
    });
    mixer.AddClipLater(Click, MakeClick);
    mixer.AddClipLater(SellPizza, MakeSale);
    mixer.AddClipLater(ChefPrepare, MakePreparation);
    mixer.AddClipLater(ElevatorMove, MakeElevator);
    mixer.AddClipLater(ScooterEngine, MakeScooter);
    mixer.AddClipLater(GameMusic, [chords] {
        return MakeMusic(chords, {15, 14, 15, 19, 17, 15, 12, 15, 12, 10, 8, 12, 14, 10, 7, 10}, 0.375f);
    });
}

void GameSounds::Install(platform::audio::AudioEngine* engine) {
    if (engine) RegisterLater(engine->mixer());
    AudioSO::Shared().mixer = engine ? &engine->mixer() : nullptr;
}

}  // namespace pizzeria
