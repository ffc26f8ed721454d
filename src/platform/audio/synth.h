#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform::audio {

enum class Wave { Sine, Square, Triangle, Saw };

struct Envelope {
    float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;  // seconds, level, seconds
};

// Small building blocks for the game's sounds, made in code at start-up.
class Synth {
public:
    static constexpr int kRate = 44100;

    static AudioClip Silence(float seconds);
    static AudioClip Tone(float hz, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f);
    // A tone gliding from one pitch to another (engines, whooshes).
    static AudioClip Sweep(float fromHz, float toHz, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f);
    static AudioClip Noise(float seconds, float amplitude = 0.5f, uint32_t seed = 1);
    static AudioClip Chord(const std::vector<float>& hz, float seconds, Wave wave = Wave::Sine, float amplitude = 0.5f);

    static AudioClip& Shape(AudioClip& clip, const Envelope& envelope);  // in place
    static AudioClip& Tremolo(AudioClip& clip, float hz, float depth);     // amplitude wobble, in place
    static AudioClip& LowPass(AudioClip& clip, float cutoffHz);             // one-pole, in place
    static AudioClip Concat(const std::vector<AudioClip>& parts);
    // Adds src into dst from a time on, growing dst as needed.
    static void MixInto(AudioClip& dst, const AudioClip& src, float atSeconds, float gain = 1);

    static float NoteHz(int semitonesFromA4) ;
};

}  // namespace platform::audio
