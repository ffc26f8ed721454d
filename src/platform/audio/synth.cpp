/*
 * Builds clips of float samples in code and edits them. The generators start from a Silence clip,
 * whose length comes from Frames: Tone is a Sweep with equal ends, and Chord adds Tones together
 * through MixInto. The shapers change a clip in place and return the same reference, so calls can
 * be nested. Nothing is kept between calls, and Noise seeds its own generator, so the same
 * arguments give the same samples.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace platform::audio {
namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;

// Taking off the floor wraps any phase into one cycle, negative ones too: -0.25 becomes 0.75.
// Triangle and Saw start a cycle at -1, Square at 1, and only Sine starts at 0.
float WaveAt(Wave w, double phase) {  // phase in cycles
    const double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return float(std::sin(kTwoPi * f));
        case Wave::Square: return f < 0.5 ? 1.0f : -1.0f;
        case Wave::Triangle: return float(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
        case Wave::Saw: return float(2 * f - 1);
    }
    return 0;
}

// A negative time counts as 0 and a part of a frame is dropped: 0.5 s is 22050 frames.
size_t Frames(float seconds) { return size_t(std::max(0.0f, seconds) * float(Synth::kRate)); }
}  // namespace

AudioClip Synth::Silence(float seconds) { return {kRate, std::vector<float>(Frames(seconds), 0.0f)}; }

AudioClip Synth::Tone(float hz, float seconds, Wave wave, float amplitude) { return Sweep(hz, hz, seconds, wave, amplitude); }

AudioClip Synth::Sweep(float fromHz, float toHz, float seconds, Wave wave, float amplitude) {
    AudioClip c = Silence(seconds);
    double phase = 0;
    const size_t n = c.samples.size();
    for (size_t i = 0; i < n; ++i) {
        c.samples[i] = amplitude * WaveAt(wave, phase);
        // Dividing by n - 1 makes the last sample reach toHz; a clip of one sample would divide by
        // zero, so it stays at fromHz.
        const double t = n > 1 ? double(i) / double(n - 1) : 0;
        // The phase is summed step by step, so the wave stays continuous while its pitch changes.
        // At 441 Hz each sample adds 0.01 cycle.
        phase += (fromHz + (toHz - fromHz) * t) / kRate;
    }
    return c;
}

AudioClip Synth::Noise(float seconds, float amplitude, uint32_t seed) {
    AudioClip c = Silence(seconds);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1, 1);
    for (float& s : c.samples) s = amplitude * d(rng);
    return c;
}

AudioClip Synth::Chord(const std::vector<float>& hz, float seconds, Wave wave, float amplitude) {
    AudioClip c = Silence(seconds);
    // Each note gets an equal share of the amplitude, so the sum stays within it: three notes at
    // 0.6 enter at 0.2 each. An empty list leaves silence.
    for (float f : hz) MixInto(c, Tone(f, seconds, wave, amplitude / float(std::max<size_t>(1, hz.size()))), 0);
    return c;
}

AudioClip& Synth::Shape(AudioClip& c, const Envelope& e) {
    const float total = c.seconds();
    const float releaseStart = std::max(0.0f, total - e.release);
    for (size_t i = 0; i < c.samples.size(); ++i) {
        const float t = float(i) / float(c.sampleRate);
        float g;
        // With an attack or decay of 0 its branch is not entered, so neither division meets a
        // zero.
        if (t < e.attack) g = t / e.attack;
        else if (t < e.attack + e.decay) g = 1 - (1 - e.sustain) * (t - e.attack) / e.decay;
        else g = e.sustain;
        // The release scales whatever level the envelope has: halfway through it, a sustain of 0.7
        // gives 0.35. A clip shorter than its release fades from its first sample.
        if (t > releaseStart && e.release > 0) g *= std::max(0.0f, (total - t) / e.release);
        c.samples[i] *= g;
    }
    return c;
}

AudioClip& Synth::Tremolo(AudioClip& c, float hz, float depth) {
    for (size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] *= float(1 - depth * 0.5 * (1 + std::sin(kTwoPi * hz * double(i) / c.sampleRate)));
    return c;
}

AudioClip& Synth::LowPass(AudioClip& c, float cutoffHz) {
    // For a positive cutoff, a lies between 0 and 1; the higher the cutoff, the closer the output
    // follows the input.
    const float rc = 1.0f / (float(kTwoPi) * cutoffHz), dt = 1.0f / float(c.sampleRate), a = dt / (rc + dt);
    float y = 0;
    for (float& s : c.samples) s = y = y + a * (s - y);
    return c;
}

AudioClip Synth::Concat(const std::vector<AudioClip>& parts) {
    AudioClip c{kRate, {}};
    // Samples are joined without resampling and labelled kRate, so the parts must be at that rate.
    for (auto& p : parts) c.samples.insert(c.samples.end(), p.samples.begin(), p.samples.end());
    return c;
}

void Synth::MixInto(AudioClip& dst, const AudioClip& src, float atSeconds, float gain) {
    const size_t at = Frames(atSeconds);
    if (dst.samples.size() < at + src.samples.size()) dst.samples.resize(at + src.samples.size(), 0.0f);
    for (size_t i = 0; i < src.samples.size(); ++i) dst.samples[at + i] += gain * src.samples[i];
}

// Twelve semitones double the frequency: 12 gives 880 Hz, -12 gives 220 Hz.
float Synth::NoteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f); }

}  // namespace platform::audio
