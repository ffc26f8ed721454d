/*
 * Tests the two written pieces and the sound made from them. The scores are parsed and checked as
 * text first; after that most tests measure the samples that GameSounds::Register puts into the
 * one mixer behind Sounds(), looking for repeats, a smooth loop join and balanced levels. Fft
 * serves the repeat search, while Rms, LoudestTenth and Db serve the level checks. The last test
 * uses a mixer of its own, since it has to catch a piece that is still being made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/game_sounds.h"
#include "audio/music.h"
#include "platform/audio/mixer.h"

using namespace pizzeria;
using platform::audio::AudioClip;

namespace {
// Both pieces and every effect, made once for the tests below.
platform::audio::Mixer& Sounds() {
    // Built at the first call and then shared, so the costly making of the clips happens once per
    // run. The mixer is never deleted, and tests should only read from it.
    static platform::audio::Mixer* mixer = [] {
        auto* m = new platform::audio::Mixer;
        GameSounds::Register(*m);
        return m;
    }();
    return *mixer;
}

// In-place radix-2 transform; the size must be a power of two. Neither direction scales, so a
// forward and an inverse pass return the input times n, and the caller divides.
void Fft(std::vector<std::complex<double>>& a, bool inverse) {
    const size_t n = a.size();
    // Puts the elements into bit-reversed order. j counts with its bits mirrored: for n = 8 it
    // runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    std::vector<std::complex<double>> roots(n / 2);
    // One table serves every pass: a pass of length len takes each (n / len)th root. Working out
    // each root directly avoids the rounding error that repeated multiplication would build up.
    for (size_t k = 0; k < n / 2; ++k) roots[k] = std::polar(1.0, 2 * std::numbers::pi * double(k) / double(n) * (inverse ? 1 : -1));
    for (size_t len = 2; len <= n; len <<= 1) {
        const size_t stride = n / len;
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * roots[k * stride];
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
    }
}

// The highest normalized correlation of any 2 s window of the first `seconds` with a later position (at least a
// window further on) within them. Worked out at an eighth of the sample rate, each sample the mean of eight:
// an exact repeat stays one there, and what is left (the bass, the chords, the tunes) repeats more easily.
double HighestRepeat(const AudioClip& clip, double seconds, double windowEvery, double& at, double& with) {
    const int down = 8;
    const double rate = double(clip.sampleRate) / down;
    std::vector<double> x(size_t(seconds * rate));
    // Reads seconds * sampleRate samples with no bounds check, so the clip must be at least that
    // long.
    for (size_t i = 0; i < x.size(); ++i)
        for (int k = 0; k < down; ++k) x[i] += clip.samples[i * down + size_t(k)] / down;
    const size_t w = size_t(2 * rate), n = x.size();
    // energy[b] - energy[a] is the sum of squares over a up to but not including b, which gives
    // any window's energy in one subtraction.
    std::vector<double> energy(n + 1, 0);  // running sums of squares
    for (size_t i = 0; i < n; ++i) energy[i + 1] = energy[i] + x[i] * x[i];
    // The correlation through the transform is circular; room for n + w values keeps a window near
    // the end from wrapping round to the start. At 44100 Hz, 120 s give n = 661500 and w = 11025,
    // so size becomes 1048576.
    size_t size = 1;
    while (size < n + w) size <<= 1;
    std::vector<std::complex<double>> signal(size);
    for (size_t i = 0; i < n; ++i) signal[i] = x[i];
    Fft(signal, false);
    double highest = 0;
    // Stops while a whole second window still fits behind the first. With 120 s and a start every
    // 4 s, the last start is at 116 s.
    for (size_t from = 0; from + 2 * w <= n; from += size_t(windowEvery * rate)) {
        std::vector<std::complex<double>> win(size);
        for (size_t i = 0; i < w; ++i) win[i] = x[from + i];
        Fft(win, false);
        // Multiplying by the conjugate spectrum correlates instead of convolving: after the
        // inverse pass win[p] holds the sum of x[p + i] * x[from + i] for every shift p at once,
        // still times size.
        for (size_t i = 0; i < size; ++i) win[i] = signal[i] * std::conj(win[i]);
        Fft(win, true);
        const double own = energy[from + w] - energy[from];
        for (size_t p = from + w; p + w <= n; ++p) {
            const double there = energy[p + w] - energy[p];
            // A silent window has no energy to divide by.
            if (own <= 0 || there <= 0) continue;
            // Dividing by both energies makes the result independent of loudness: an exact repeat
            // gives 1 even when it comes back quieter.
            const double r = win[p].real() / double(size) / std::sqrt(own * there);
            if (r > highest) highest = r, at = double(from) / rate, with = double(p) / rate;
        }
    }
    return highest;
}

// RMS over a clip, and over its loudest tenth of a second.
double Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    // The floor of 1 makes an empty clip give 0 instead of dividing by zero.
    return std::sqrt(sum / double(std::max<size_t>(1, s.size())));
}
double LoudestTenth(const AudioClip& c) {
    const size_t w = size_t(c.sampleRate / 10);
    double sum = 0, loudest = 0;
    for (size_t i = 0; i < c.samples.size(); ++i) {
        sum += double(c.samples[i]) * c.samples[i];
        // Drops the sample that has just left the window, so sum covers the latest w. A clip
        // shorter than w drops none and is averaged over its own length below.
        if (i >= w) sum -= double(c.samples[i - w]) * c.samples[i - w];
        loudest = std::max(loudest, sum);
    }
    return std::sqrt(loudest / double(std::min(w, c.samples.size())));
}
// For amplitude ratios: twice as loud a signal is about 6 dB.
double Db(double v) { return 20 * std::log10(v); }
}  // namespace

TEST(MusicTest, TheScoresAreWellWritten) {
    EXPECT_EQ(music::Check(music::MenuPiece()), std::vector<std::string>{});
    EXPECT_EQ(music::Check(music::GamePiece()), std::vector<std::string>{});
    // A step is a note with an optional length after the colon, 1 if left out. A dot is a rest and
    // gives -1, as does the unreadable x9, which still takes its step. In bb2 the second b is the
    // flat, hence 46.
    struct Case {
        const char* line;
        std::vector<int> midi, steps;
    } lines[] = {{"a4:2 c5 . f#3:3 bb2", {69, 72, -1, 54, 46}, {2, 1, 1, 3, 1}}, {".:4 x9", {-1, -1}, {4, 1}}};
    for (const Case& c : lines) {
        std::vector<int> midi, steps;
        for (const music::Step& s : music::ParseLine(c.line)) midi.push_back(s.midi), steps.push_back(s.steps);
        EXPECT_EQ(midi, c.midi) << c.line;
        EXPECT_EQ(steps, c.steps) << c.line;
    }
    EXPECT_EQ(music::ParseChord("Dm"), (std::vector<int>{50, 53, 57}));
    // Notes are stacked upward from the root: 58 plus 4, 7 and 11. An unknown name, as in the Hm
    // check below, gives an empty list.
    EXPECT_EQ(music::ParseChord("Bbmaj7"), (std::vector<int>{58, 62, 65, 69}));
    EXPECT_EQ(music::ParseChord("C#7"), (std::vector<int>{49, 53, 56, 59}));
    EXPECT_TRUE(music::ParseChord("Hm").empty());
    // The lead adds up to 4 + 3 = 7 steps. Two findings are expected, so Check must go on after
    // the first.
    const music::Score broken{160, 8, 0, {{.chords = "F Xq", .lead = "a4:4 c5:3"}}};
    EXPECT_EQ(music::Check(broken).size(), 2u);  // the unknown chord, the short line
}

TEST(MusicTest, NeitherPieceRepeatsWithinTwoMinutes) {
    for (const std::string& name : {GameSounds::MenuMusic, GameSounds::GameMusic}) {
        auto clip = Sounds().FindClip(name);
        ASSERT_TRUE(clip) << name;
        // HighestRepeat reads two full minutes, so a shorter clip has to stop the test here.
        ASSERT_GE(clip->seconds(), 120.0f) << name;
        double at = 0, with = 0;
        const double r = HighestRepeat(*clip, 120, 4, at, with);
        EXPECT_LT(r, 0.98) << name << ": the 2 s from " << at << " s come back at " << with << " s";
    }
}

TEST(MusicTest, EachPieceLoopsWithoutAStepAndStaysBelowFullScale) {
    for (const std::string& name : {GameSounds::MenuMusic, GameSounds::GameMusic}) {
        auto clip = Sounds().FindClip(name);
        ASSERT_TRUE(clip) << name;
        const std::vector<float>& s = clip->samples;
        const size_t n = s.size();
        // The join (the last sample, then the first) moves no more than the samples do around it.
        float around = 0, bend = 0;
        // The largest step between neighbours in the 2000 samples on either side of the join is
        // the yardstick; a fixed limit would not suit both loud and quiet endings.
        for (size_t i = n - 2000; i + 1 < n; ++i) around = std::max(around, std::abs(s[i + 1] - s[i]));
        for (size_t i = 0; i + 1 < 2000; ++i) around = std::max(around, std::abs(s[i + 1] - s[i]));
        // bend is the largest change of slope. It catches a kink that the step check misses: 0.1,
        // 0.2, 0.1 has steps of only 0.1 but a bend of 0.2.
        for (size_t i = n - 2000; i + 2 < n; ++i) bend = std::max(bend, std::abs(s[i + 2] - 2 * s[i + 1] + s[i]));
        EXPECT_LE(std::abs(s[0] - s[n - 1]), around) << name;
        EXPECT_LE(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), bend) << name;
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_LT(peak, 0.98f) << name;
        EXPECT_GT(Rms(s), 0.05) << name;  // and well above silence
    }
}

TEST(MusicTest, EffectsSitAboutSixDecibelsAboveTheMusicAndTogetherNeverClip) {
    const double music = Rms(Sounds().FindClip(GameSounds::GameMusic)->samples) * 0.35;  // the music source's volume
    for (const std::string& name : GameSounds::Names()) {
        if (name == GameSounds::MenuMusic || name == GameSounds::GameMusic) continue;
        auto clip = Sounds().FindClip(name);
        ASSERT_TRUE(clip) << name;
        const bool loop = name == GameSounds::ElevatorMove || name == GameSounds::ScooterEngine || name == GameSounds::ChefPrepare;
        const double above = Db(LoudestTenth(*clip) / music);
        // Looping sounds may lie between -3.5 and 3.5 dB against the music, the others between 2.5
        // and 9.5 dB above it.
        EXPECT_NEAR(above, loop ? 0 : 6, 3.5) << name;
    }
    // The loudest moment of the music with what can come at once on it: the loops under the play, a sale, the
    // bell, a pizza dropped, a tap, a click and a level-up.
    auto piece = Sounds().FindClip(GameSounds::GameMusic);
    size_t loudest = 0;
    for (size_t i = 0; i < piece->samples.size(); ++i)
        if (std::abs(piece->samples[i]) > std::abs(piece->samples[loudest])) loudest = i;
    platform::audio::Mixer mixer;
    // The copy starts at the loudest sample, so the effects started below fall together with the
    // music's peak.
    mixer.AddClip("music", {piece->sampleRate, {piece->samples.begin() + long(loudest), piece->samples.end()}});
    mixer.Start(1, "music", "Music", 0.35f, 1, true);
    for (const std::string& name : {GameSounds::ElevatorMove, GameSounds::ScooterEngine, GameSounds::ChefPrepare,
                                    GameSounds::SellPizza, GameSounds::Coin, GameSounds::ElevatorBell, GameSounds::PizzaDrop,
                                    GameSounds::ChefTap, GameSounds::Click, GameSounds::LevelUp}) {
        mixer.AddClip(name, *Sounds().FindClip(name));
        mixer.Start(0, name, "SFX", 1, 1, name == GameSounds::ElevatorMove || name == GameSounds::ScooterEngine);
    }
    // Two floats for each of the 44100 frames that Mix is asked for.
    std::vector<float> out(2 * 44100);
    mixer.Mix(out.data(), 44100);
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 0.95f);
}

TEST(MusicTest, ThePieceStartsPlayingWhileTheRestOfItIsMade) {
    platform::audio::Mixer mixer;
    GameSounds::RegisterLater(mixer);
    // Start has to accept the name although the finished clip is not there yet.
    ASSERT_TRUE(mixer.Start(1, GameSounds::MenuMusic, "Music", 1, 1, true));
    std::vector<float> out(2 * 256);
    bool heard = false;
    // A deadline turns a piece that never sounds into a failed assertion instead of an endless
    // loop.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!heard && std::chrono::steady_clock::now() < giveUp) {
        mixer.Mix(out.data(), 256);
        heard = std::any_of(out.begin(), out.end(), [](float v) { return v != 0; });
        if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(heard);
    EXPECT_EQ(mixer.FindClip(GameSounds::MenuMusic), nullptr) << "the rest of the piece is still being made";
    mixer.WaitForClips();
    ASSERT_NE(mixer.FindClip(GameSounds::MenuMusic), nullptr);
    // The samples are compared exactly, with no tolerance, so making the piece in parts must take
    // the same arithmetic path as making it whole.
    EXPECT_EQ(mixer.FindClip(GameSounds::MenuMusic)->samples, Sounds().FindClip(GameSounds::MenuMusic)->samples)
        << "made in parts as made whole";
}
