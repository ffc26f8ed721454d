#include "audio/game_sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "audio/audio_so.h"
#include "audio/music.h"
#include "platform/audio/audio_engine.h"
#include "platform/audio/synth.h"

namespace pizzeria {
namespace {
using platform::audio::AudioClip;
using platform::audio::Envelope;
using platform::audio::Synth;
using platform::audio::Wave;

constexpr double kTwoPi = 2 * std::numbers::pi;

float Hz(int semitonesFromA4) { return Synth::NoteHz(semitonesFromA4); }

// Scales a clip so that its loudest tenth of a second has the given RMS level.
AudioClip Leveled(AudioClip c, float db) {
    const size_t window = size_t(c.sampleRate / 10);
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        sum += double(c.samples[i]) * c.samples[i];
        if (i >= window) sum -= double(c.samples[i - window]) * c.samples[i - window];
        loudest = std::max(loudest, sum);
    }
    const double rms = std::sqrt(loudest / double(std::min(window, std::max<size_t>(1, c.samples.size()))));
    if (rms > 0) {
        const float gain = float(std::pow(10.0, db / 20.0) / rms);
        for (float& s : c.samples) s *= gain;
    }
    return c;
}

// A struck metal or glass: partials (frequency, level, seconds to fade to a third) from one strike.
AudioClip Strike(std::initializer_list<std::array<float, 3>> partials, float seconds) {
    AudioClip c = Synth::Silence(seconds);
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const double t = double(i) / c.sampleRate;
        double s = 0;
        for (const auto& p : partials) s += p[1] * std::sin(kTwoPi * p[0] * t) * std::exp(-t / p[2]);
        c.samples[i] = float(s) * std::min(1.0f, float(t / 0.0015));
    }
    return c;
}

AudioClip MakeClick() {
    AudioClip c = Synth::Tone(1400, 0.05f, Wave::Triangle, 0.6f);
    Synth::MixInto(c, Synth::Noise(0.02f, 0.25f, 7), 0);
    return Leveled(Synth::Shape(c, {0.001f, 0.03f, 0.0f, 0.01f}), GameSounds::kEffectDb - 3);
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
    return Leveled(c, GameSounds::kEffectDb - 2);
}

AudioClip MakePreparation() {
    // Dough slapped and a pan sizzling.
    AudioClip c = Synth::Noise(0.5f, 0.3f, 11);
    Synth::LowPass(c, 2500);
    Synth::Shape(c, {0.01f, 0.2f, 0.4f, 0.2f});
    AudioClip thump = Synth::Sweep(180, 70, 0.12f, Wave::Sine, 0.6f);
    Synth::Shape(thump, {0.002f, 0.08f, 0.0f, 0.02f});
    Synth::MixInto(c, thump, 0);
    return Leveled(c, GameSounds::kLoopDb);
}

AudioClip MakeElevator() {
    // A steady motor hum that loops.
    AudioClip c = Synth::Chord({110, 165, 220}, 1.0f, Wave::Triangle, 0.18f);
    Synth::Tremolo(c, 6, 0.25f);
    Synth::LowPass(c, 900);
    return Leveled(c, GameSounds::kLoopDb);
}

AudioClip MakeScooter() {
    AudioClip c = Synth::Tone(58, 1.0f, Wave::Saw, 0.25f);
    Synth::Tremolo(c, 22, 0.5f);
    Synth::LowPass(c, 700);
    Synth::MixInto(c, Synth::Noise(1.0f, 0.05f, 3), 0);
    return Leveled(c, GameSounds::kLoopDb);
}

AudioClip MakeChefTap() {
    // A knuckle on a wooden board.
    AudioClip c = Strike({{{620, 0.6f, 0.02f}}, {{1010, 0.35f, 0.012f}}, {{1730, 0.15f, 0.006f}}}, 0.09f);
    AudioClip tick = Synth::Noise(0.008f, 0.3f, 21);
    Synth::LowPass(tick, 4000);
    Synth::MixInto(c, tick, 0);
    return Leveled(c, GameSounds::kEffectDb - 2);
}

AudioClip MakePizzaDrop() {
    // Soft dough landing on the stack: a low thud and a puff of flour.
    AudioClip c = Synth::Sweep(150, 55, 0.16f, Wave::Sine, 0.7f);
    Synth::Shape(c, {0.002f, 0.1f, 0.0f, 0.05f});
    AudioClip puff = Synth::Noise(0.12f, 0.25f, 33);
    Synth::LowPass(puff, 900);
    Synth::Shape(puff, {0.005f, 0.08f, 0.0f, 0.03f});
    Synth::MixInto(c, puff, 0.004f);
    return Leveled(c, GameSounds::kEffectDb - 1);
}

AudioClip MakeElevatorBell() {
    // The cabin's bell at a floor: one clear ding.
    AudioClip c = Strike({{{Hz(19), 0.6f, 0.35f}}, {{Hz(19) * 2.0f, 0.2f, 0.15f}}, {{Hz(19) * 2.92f, 0.1f, 0.06f}}}, 0.7f);
    return Leveled(c, GameSounds::kEffectDb);
}

AudioClip MakeCoin() {
    // Two small coins clinking together.
    AudioClip one = Strike({{{2350, 0.5f, 0.05f}}, {{3610, 0.35f, 0.035f}}, {{5270, 0.2f, 0.02f}}}, 0.16f);
    AudioClip two = Strike({{{2790, 0.45f, 0.06f}}, {{4100, 0.3f, 0.04f}}, {{6020, 0.15f, 0.02f}}}, 0.2f);
    AudioClip c = Synth::Silence(0.26f);
    Synth::MixInto(c, one, 0);
    Synth::MixInto(c, two, 0.05f, 0.8f);
    return Leveled(c, GameSounds::kEffectDb - 1);
}

// Notes one after another on a soft square, each `step` seconds apart and ringing `ring` seconds.
AudioClip Notes(std::initializer_list<int> semitones, float step, float ring, float cutoff) {
    AudioClip c = Synth::Silence(step * float(semitones.size()) + ring);
    float at = 0;
    for (int n : semitones) {
        AudioClip note = Synth::Tone(Hz(n), ring, Wave::Square, 0.3f);
        Synth::MixInto(note, Synth::Tone(Hz(n) * 2, ring, Wave::Sine, 0.1f), 0);
        Synth::LowPass(note, cutoff);
        Synth::Shape(note, {0.004f, 0.08f, 0.5f, ring * 0.6f});
        Synth::MixInto(c, note, at);
        at += step;
    }
    return c;
}

AudioClip MakeLevelUp() {
    // Four notes climbing a major chord.
    return Leveled(Notes({3, 7, 10, 15}, 0.07f, 0.22f, 3000), GameSounds::kEffectDb);
}

AudioClip MakeFloorBought() {
    // A hammer's knock and a full chord: a new storey stands.
    AudioClip c = Notes({-2, 2, 5, 10}, 0.0f, 0.5f, 2200);
    AudioClip knock = Strike({{{180, 0.8f, 0.04f}}, {{420, 0.3f, 0.02f}}}, 0.1f);
    Synth::MixInto(c, knock, 0);
    AudioClip top = Notes({14}, 0, 0.35f, 3500);
    Synth::MixInto(c, top, 0.12f, 0.8f);
    return Leveled(c, GameSounds::kEffectDb);
}

AudioClip MakeManagerHired() {
    // A friendly two-note greeting.
    return Leveled(Notes({-2, 5}, 0.11f, 0.25f, 1800), GameSounds::kEffectDb);
}

AudioClip MakeBoost() {
    // A rising rush of air with a climbing tone inside it.
    AudioClip c = Synth::Sweep(260, 1040, 0.45f, Wave::Saw, 0.35f);
    Synth::LowPass(c, 2500);
    AudioClip air = Synth::Noise(0.45f, 0.3f, 45);
    Synth::LowPass(air, 3000);
    Synth::MixInto(c, air, 0);
    Synth::Shape(c, {0.25f, 0.05f, 0.9f, 0.15f});
    return Leveled(c, GameSounds::kEffectDb);
}

AudioClip MakeGoldenPizza() {
    // A shower of small bells going up, then a shine.
    AudioClip c = Synth::Silence(0.9f);
    const int steps[] = {22, 26, 29, 34, 38, 41};
    for (int i = 0; i < 6; ++i) {
        const float f = Hz(steps[i]);
        Synth::MixInto(c, Strike({{{f, 0.5f, 0.18f}}, {{f * 2.76f, 0.15f, 0.05f}}}, 0.5f), 0.055f * float(i));
    }
    AudioClip shine = Strike({{{Hz(34), 0.4f, 0.3f}}, {{Hz(41), 0.3f, 0.3f}}, {{Hz(46), 0.2f, 0.25f}}}, 0.55f);
    Synth::MixInto(c, shine, 0.33f);
    return Leveled(c, GameSounds::kEffectDb);
}

AudioClip MakePiece(const music::Score& score) {
    AudioClip c{music::kRate, std::vector<float>(music::Samples(score, music::kRate), 0.0f)};
    music::Render(score, c);
    return c;
}

void AddPiece(platform::audio::Mixer& mixer, const std::string& name, const music::Score& score) {
    auto renderer = std::make_shared<music::Renderer>(score);
    mixer.AddClipInParts(name, music::kRate, music::Samples(score, music::kRate),
                         [renderer](AudioClip& clip) { return renderer->Next(clip); }, true);
}

// The effects by name, in the order they are made.
const std::vector<std::pair<std::string, AudioClip (*)()>>& Effects() {
    static const std::vector<std::pair<std::string, AudioClip (*)()>> effects{
        {GameSounds::Click, MakeClick},
        {GameSounds::SellPizza, MakeSale},
        {GameSounds::ChefPrepare, MakePreparation},
        {GameSounds::ElevatorMove, MakeElevator},
        {GameSounds::ScooterEngine, MakeScooter},
        {GameSounds::ChefTap, MakeChefTap},
        {GameSounds::PizzaDrop, MakePizzaDrop},
        {GameSounds::ElevatorBell, MakeElevatorBell},
        {GameSounds::Coin, MakeCoin},
        {GameSounds::LevelUp, MakeLevelUp},
        {GameSounds::FloorBought, MakeFloorBought},
        {GameSounds::ManagerHired, MakeManagerHired},
        {GameSounds::Boost, MakeBoost},
        {GameSounds::GoldenPizza, MakeGoldenPizza},
    };
    return effects;
}
}  // namespace

std::vector<std::string> GameSounds::Names() {
    std::vector<std::string> names;
    for (const auto& [name, make] : Effects()) names.push_back(name);
    names.push_back(MenuMusic);
    names.push_back(GameMusic);
    return names;
}

void GameSounds::Register(platform::audio::Mixer& mixer) {
    for (const auto& [name, make] : Effects()) mixer.AddClip(name, make());
    mixer.AddClip(MenuMusic, MakePiece(music::MenuPiece()));
    mixer.AddClip(GameMusic, MakePiece(music::GamePiece()));
}

void GameSounds::RegisterLater(platform::audio::Mixer& mixer) {
    // The effects first (short, and quick to make); a piece is made only once its scene plays it, so the
    // scene's own piece comes first and plays as soon as its first part is made, and a piece no scene has
    // played yet costs neither time nor memory.
    for (const auto& [name, make] : Effects()) mixer.AddClipLater(name, make);
    AddPiece(mixer, MenuMusic, music::MenuPiece());
    AddPiece(mixer, GameMusic, music::GamePiece());
}

void GameSounds::Install(platform::audio::AudioEngine* engine) {
    if (engine) RegisterLater(engine->mixer());
    AudioSO::Shared().mixer = engine ? &engine->mixer() : nullptr;
}

}  // namespace pizzeria
