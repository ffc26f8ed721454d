#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace pizzeria::music {

// The instruments of the pieces.
enum class Voice { Bass, Lead, Reed, Pluck, Bell, Pad, Kick, Rim, Hat, Shaker, Tambourine };

// One section of a piece, written as text a bar at a time; a bar has the score's `stepsPerBar` steps.
//   chords:  a chord a bar: "F", "Dm", "C7", "Bbmaj7", "Gm7", "Asus4", "Bdim"; "F+C7" splits the bar in two.
//   lines:   a tune, notes with octaves and lengths in steps: "a4:2 c5 f5:3 . e5"; "." (or ".:3") rests.
//   bass:    a bar's pattern, repeated: '1' the chord's root, '3' its third, '5' fifth, '8' the octave,
//            '-' holds the note before, '.' rests.
//   arp:     a bar's pattern for the plucked strings: '0' to '3' the chord's tones from below, '4' the root an
//            octave up, '.' nothing.
//   drums:   a bar's hits, 'x' full, 'o' soft, '.' none.
struct Section {
    const char* chords = "";
    const char* lead = "";
    Voice leadVoice = Voice::Lead;
    const char* counter = "";
    Voice counterVoice = Voice::Bell;
    const char* bass = "";
    const char* arp = "";
    const char* kick = "";
    const char* rim = "";
    const char* hat = "";
    const char* shaker = "";
    const char* tambourine = "";
    float pad = 0;  // the pad's level; 0 leaves it out
};

struct Score {
    float stepsPerMinute = 160;
    int stepsPerBar = 8;
    float swing = 0;  // how far every second step is pushed late, in steps
    std::vector<Section> sections;
};

// One note to play: times in seconds from the piece's start.
struct Note {
    double start = 0, length = 0;
    float hz = 0, velocity = 1;
    Voice voice = Voice::Lead;
    uint32_t seed = 0;
};

// A tune's notes: MIDI numbers (-1 a rest) and lengths in steps. Unknown words are read as rests.
struct Step {
    int midi = -1, steps = 1;
};
std::vector<Step> ParseLine(const std::string& line);
// A chord's MIDI numbers from its root upwards (the root in octave 3), empty for an unknown name.
std::vector<int> ParseChord(const std::string& name);

// What is wrong with a score as written: a line longer or shorter than its section, an unknown chord or note.
std::vector<std::string> Check(const Score& score);

// Every note of the score, sorted by start, and the piece's length (whole bars).
std::vector<Note> Arrange(const Score& score, double& seconds);

// Renders a score into a clip that has its whole length already, silent, a quarter of a second at a time from
// the start. The end flows into the start: notes and echoes that ring past the end sound again at the start, so
// the piece loops without a seam.
class Renderer {
public:
    explicit Renderer(const Score& score);
    ~Renderer();
    // Renders the next part; answers how many samples from the start are finished (all: the piece is done).
    size_t Next(platform::audio::AudioClip& clip);

private:
    struct State;
    const Score& score_;
    std::unique_ptr<State> state_;
};
// The whole piece at once.
void Render(const Score& score, platform::audio::AudioClip& clip);
// The length in samples the score renders to at `rate`.
size_t Samples(const Score& score, int rate);

// The pieces of the game.
const Score& MenuPiece();
const Score& GamePiece();
constexpr int kRate = 22050;  // the pieces' sample rate: soft instruments, half the memory of the effects' rate

}  // namespace pizzeria::music
