/*
 * Turns a written score into samples. Arrange reads the chords, patterns and melody lines into
 * notes sorted by start, Synthesize makes one note at a time, and Renderer::Next mixes them into
 * the clip in parts, adding the room's echo and rounding off loud moments. What rings past the end
 * is mixed into the start, so that the piece loops without a seam. All chance comes from
 * generators with fixed seeds, so changing the order or number of draws changes the sound. Check
 * reports mistakes in a score that the other functions pass over silently.
 */
#include "audio/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <sstream>

namespace pizzeria::music {
namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;

// Note 69 is 440 Hz and 12 semitones double it: 81 gives 880 Hz, 60 about 261.6 Hz.
float MidiHz(int midi) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f); }

// A small fixed generator: the same score always renders the same samples.
struct Rng {
    uint32_t s;
    // Notes are seeded 1, 2, 3 and so on; the multiplication puts such neighbours far apart in the
    // state.
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    float Unit() {  // [0, 1)
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the largest result stays below 1; the lowest
        // bits of such a generator repeat soonest and are dropped.
        return float(s >> 8) * (1.0f / 16777216.0f);
    }
    float Signed() { return Unit() * 2 - 1; }
};

int PitchClass(char letter) {
    switch (std::tolower(letter)) {
        case 'c': return 0;
        case 'd': return 2;
        case 'e': return 4;
        case 'f': return 5;
        case 'g': return 7;
        case 'a': return 9;
        case 'b': return 11;
        default: return -1;
    }
}

// The sharp or flat after a letter, from position i on; i moves past it.
int Accidental(const std::string& s, size_t& i) {
    // The letter is already behind i, so a 'b' here is a flat: in "bb3" the first b is the note
    // and the second lowers it.
    if (i < s.size() && s[i] == '#') return ++i, 1;
    if (i < s.size() && s[i] == 'b') return ++i, -1;
    return 0;
}

// ---- Instruments ------------------------------------------------------------------------------------------

// A level that rises, falls to a sustain, holds until the note is let go and then fades.
float Adsr(double t, double length, float attack, float decay, float sustain, float release) {
    float g;
    if (t < attack) g = float(t / attack);
    else if (t < attack + decay) g = 1 - (1 - sustain) * float((t - attack) / decay);
    else g = sustain;
    // The fade multiplies whatever level the note has, so one let go during its attack does not
    // jump. Callers pass the voice's Tail as the release and size the buffer to length plus Tail,
    // so the level reaches 0 where the buffer ends.
    if (t > length) g *= std::max(0.0f, 1 - float((t - length) / release));
    return g;
}

// sin(2 pi (phase0 + hz t)) * exp(-t / fade) a sample at a time, by turning (and shrinking) a pointer instead
// of calling sin and exp for every sample: the same values to within rounding.
struct Turning {
    double re, im, cr, ci;
    Turning(double phase0, double hz, int rate, double fade = 0) {
        re = std::cos(kTwoPi * phase0), im = std::sin(kTwoPi * phase0);
        // A fade of 0 means no fading: the pointer keeps its length.
        const double w = kTwoPi * hz / rate, shrink = fade > 0 ? std::exp(-1.0 / (fade * rate)) : 1.0;
        cr = std::cos(w) * shrink, ci = std::sin(w) * shrink;
    }
    // The value now, then on by a sample.
    double Next() {
        // The new im needs the old re, hence the copy.
        const double v = im, r = re;
        re = r * cr - im * ci;
        im = r * ci + im * cr;
        return v;
    }
};

// exp(-t / fade) a sample at a time.
struct Fading {
    double v = 1, k;
    Fading(double fade, int rate) : k(std::exp(-1.0 / (fade * rate))) {}
    double Next() {
        const double now = v;
        v *= k;
        return now;
    }
};

// A sawtooth with its corners rounded off, so that high notes do not fold back as noise.
float Saw(double phase, double step) {
    double t = phase - std::floor(phase);
    float v = float(2 * t - 1);
    // The step is the phase gained per sample. Within one step of the jump a curve is taken off:
    // with step 0.01 and phase 0.005 the plain value -0.99 becomes -0.74, and at the jump itself
    // both sides meet at 0.
    if (t < step) {
        t /= step;
        v -= float(t + t - t * t - 1);
    } else if (t > 1 - step) {
        t = (t - 1) / step;
        v -= float(t * t + t + t + 1);
    }
    return v;
}

// A plucked string: a burst of noise around a delay as long as one period, softened on every pass.
void String(float hz, double ring, float brightness, float sustain, Rng& rng, int rate, std::vector<float>& out) {
    // Averaging two neighbouring samples below delays by another half sample, so that half is
    // taken off here: at 22050 samples a second, 110 Hz has a period of 200.45 samples and a delay
    // of 199.95. The minimum of 2 keeps both samples read by at() behind the one being written.
    const double delay = std::max(2.0, double(rate) / hz - 0.5);
    const size_t n = size_t(ring * rate);
    out.assign(n, 0.0f);
    // One sample more than the whole delay, so that the first pass of the loop below reads from a
    // position above 0.
    const size_t burst = std::min(n, size_t(delay) + 1);
    float low = 0, mean = 0;
    for (size_t i = 0; i < burst; ++i) {
        // A higher brightness lets more of the noise's top through.
        low += brightness * (rng.Signed() - low);
        out[i] = low;
        mean += low;
    }
    // An offset left in the burst would go round the loop almost undamped, as averaging does not
    // soften it.
    mean /= float(std::max<size_t>(1, burst));
    for (size_t i = 0; i < burst; ++i) out[i] -= mean;
    auto at = [&](double x) {
        const size_t k = size_t(x);
        const float f = float(x - double(k));
        return out[k] * (1 - f) + out[k + 1] * f;
    };
    for (size_t i = burst; i < n; ++i) {
        const double back = double(i) - delay;
        // The second position can fall just below 0 on the first pass and is held at 0, as at()
        // turns it into an unsigned index. The sustain is the share kept on each trip round the
        // string.
        out[i] = sustain * 0.5f * (at(back) + at(back - 1 < 0 ? 0 : back - 1));
    }
}

// How much of each voice goes to the room.
float Send(Voice v) {
    // Voices with a send of 0 stay dry, and the room's warm-up in Renderer::Next skips them.
    switch (v) {
        case Voice::Lead: return 0.35f;
        case Voice::Reed: return 0.3f;
        case Voice::Pluck: return 0.3f;
        case Voice::Bell: return 0.5f;
        case Voice::Pad: return 0.45f;
        case Voice::Rim: return 0.2f;
        case Voice::Bass: return 0.05f;
        default: return 0.0f;
    }
}

// How long a voice rings after its note is let go, in seconds.
double Tail(Voice v) {
    // Keep these below 2 seconds: Renderer::Next takes a note to be over 2 seconds after its
    // length when it looks for notes that reach the end. Drums size their own buffers and need no
    // tail.
    switch (v) {
        case Voice::Pad: return 1.2;
        case Voice::Bell: return 1.6;
        case Voice::Pluck: return 0.6;
        case Voice::Lead: return 0.2;
        case Voice::Reed: return 0.12;
        case Voice::Bass: return 0.1;
        default: return 0.0;
    }
}

// The samples of one note, from its start.
void Synthesize(const Note& note, int rate, std::vector<float>& out) {
    // Seeded by the note alone, so a note made again for the loop's start or the room's warm-up
    // has the same samples as in its own place.
    Rng rng(note.seed);
    const double dt = 1.0 / rate;
    const float v = note.velocity;
    const double phase0 = rng.Unit();
    auto sized = [&](double seconds) {
        out.assign(size_t(seconds * rate), 0.0f);
        return out.size();
    };
    switch (note.voice) {
        case Voice::Bass: {
            String(note.hz, note.length + Tail(note.voice), 0.35f, 0.997f, rng, rate, out);
            // A sine at the string's own pitch gives the low note body; it fades by itself within
            // the string's envelope.
            Turning ring(phase0, note.hz, rate, 0.6);
            for (size_t i = 0; i < out.size(); ++i) {
                const double t = double(i) * dt;
                const float body = float(ring.Next());
                out[i] = v * 0.55f * (out[i] + 0.45f * body) * Adsr(t, note.length, 0.004f, 0.1f, 1, float(Tail(note.voice)));
            }
            break;
        }
        case Voice::Pluck: {
            // A brighter burst than the bass's, losing 0.6 percent on each trip instead of 0.3, so
            // the note starts sharper and dies sooner.
            String(note.hz, note.length + Tail(note.voice), 0.6f, 0.994f, rng, rate, out);
            for (size_t i = 0; i < out.size(); ++i)
                out[i] *= v * 0.3f * Adsr(double(i) * dt, note.length, 0.002f, 0.05f, 1, float(Tail(note.voice)));
            break;
        }
        case Voice::Lead: {
            const size_t n = sized(note.length + Tail(note.voice));
            double phase = phase0;
            Turning wave(0, 5.2, rate);
            for (size_t i = 0; i < n; ++i) {
                const double t = double(i) * dt;
                // The vibrato stays out for 0.18 seconds, then grows for 0.3 seconds to 0.4
                // percent either way, so short notes keep a steady pitch.
                const double vib = 1 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.18) / 0.3)) * wave.Next();
                // The phase is summed sample by sample because the pitch moves; hz times t would
                // make it jump.
                phase += note.hz * vib * dt;
                // sin 2p and sin 3p from sin p and cos p.
                const double p = kTwoPi * phase, sp = std::sin(p), cp = std::cos(p);
                const float s = float(sp + 0.22 * (2 * sp * cp) + 0.08 * (sp * (3 - 4 * sp * sp)));
                out[i] = v * 0.2f * s * Adsr(t, note.length, 0.03f, 0.25f, 0.7f, float(Tail(note.voice)));
            }
            break;
        }
        case Voice::Reed: {
            // Two reeds a little apart, as a bellows instrument's tremolo register: the odd harmonics strong,
            // the even ones half, none above a few kilohertz.
            const size_t n = sized(note.length + Tail(note.voice));
            // At 440 Hz this gives 10 harmonics; at 220 Hz it would give 20 and is held at 12, the
            // last index of weight. A note above 4500 Hz keeps its fundamental.
            const int top = std::clamp(int(4500 / note.hz), 1, 12);
            double weight[13];
            for (int h = 1; h <= top; ++h) weight[h] = ((h % 2) ? 1.0 : 0.5) / h;
            const double b0 = rng.Unit();
            // Each reed's phase, a sample on from its start.
            Turning reedA(phase0 + note.hz * 1.0023 * dt, note.hz * 1.0023, rate), reedB(b0 + note.hz * 0.9977 * dt, note.hz * 0.9977, rate);
            for (size_t i = 0; i < n; ++i) {
                const double t = double(i) * dt;
                float s = 0;
                for (Turning* reed : {&reedA, &reedB}) {
                    // sin(h p) for every h by the recurrence sin(h p) = 2 cos p sin((h-1) p) - sin((h-2) p).
                    const double c2 = 2 * reed->re;
                    // The recurrence starts from sin 0 and sin p. The cosine had to be read first,
                    // since Next turns the pointer on to the following sample.
                    double before = 0, now = reed->Next();
                    for (int h = 1; h <= top; ++h) {
                        s += float(now * weight[h]);
                        const double after = c2 * now - before;
                        before = now;
                        now = after;
                    }
                }
                out[i] = v * 0.1f * s * Adsr(t, note.length, 0.035f, 0.12f, 0.8f, float(Tail(note.voice)));
            }
            break;
        }
        case Voice::Bell: {
            const size_t n = sized(note.length + Tail(note.voice));
            // The upper partials are not whole multiples of the note, which makes it sound like
            // metal, and the higher they are the sooner they fade.
            Turning one(phase0, note.hz, rate, 0.9), two(2.76 * phase0, 2.76 * note.hz, rate, 0.3),
                three(5.4 * phase0, 5.4 * note.hz, rate, 0.12);
            for (size_t i = 0; i < n; ++i) {
                const double t = double(i) * dt;
                const float s = float(one.Next() + 0.35 * two.Next() + 0.12 * three.Next());
                // The partials begin at arbitrary phases, so a 2 ms rise keeps the first sample
                // from clicking.
                out[i] = v * 0.16f * s * std::min(1.0f, float(t / 0.002));
            }
            break;
        }
        case Voice::Pad: {
            const size_t n = sized(note.length + Tail(note.voice));
            double a = phase0, b = rng.Unit();
            float low = 0, low2 = 0;
            // The share of the way each filter moves per sample for a corner at 1100 Hz: about
            // 0.27 at 22050 samples a second. Two in a row cut the saws' top more steeply.
            const float k = 1 - std::exp(float(-kTwoPi * 1100.0 / rate));
            const double wobble = 0.2 + 0.2 * rng.Unit();
            Turning swelling(phase0, wobble, rate);
            for (size_t i = 0; i < n; ++i) {
                const double t = double(i) * dt;
                // The saws sit 0.4 percent above and below the note: 220.88 and 219.12 Hz for 220,
                // beating about 1.8 times a second.
                const double fa = note.hz * 1.004 * dt, fb = note.hz * 0.996 * dt;
                a += fa;
                b += fb;
                low += k * (Saw(a, fa) + Saw(b, fb) - low);
                low2 += k * (low - low2);
                const float swell = float(1 + 0.1 * swelling.Next());
                out[i] = v * 0.06f * low2 * swell * Adsr(t, note.length, 0.45f, 0.6f, 0.8f, float(Tail(note.voice)));
            }
            break;
        }
        case Voice::Kick: {
            const size_t n = sized(0.35);
            double phase = 0;
            Fading drop(0.03, rate), fade(0.16, rate);
            for (size_t i = 0; i < n; ++i) {
                const double t = double(i) * dt;
                // The pitch drops from 124 Hz towards 44 Hz, and is near 73 Hz after 30 ms; the
                // phase is summed because the pitch moves.
                phase += (44 + 80 * drop.Next()) * dt;
                out[i] = v * 0.38f * float(std::sin(kTwoPi * phase) * fade.Next()) * std::min(1.0f, float(t / 0.002));
            }
            break;
        }
        case Voice::Rim: {
            // A snap: a band of noise and a short knock.
            const size_t n = sized(0.18);
            float lp = 0, bp = 0;
            // Tunes the band filter below to 1900 Hz. Its two states feed each other, so the order
            // hp, bp, lp within a sample matters.
            const float f = 2 * std::sin(float(std::numbers::pi * 1900.0 / rate));
            Fading fade(0.045, rate);
            Turning knock(0, 380, rate, 0.015);
            for (size_t i = 0; i < n; ++i) {
                const float x = rng.Signed();
                const float hp = x - lp - 0.5f * bp;
                bp += f * hp;
                lp += f * bp;
                out[i] = v * (0.3f * bp * float(fade.Next()) + 0.18f * float(knock.Next()));
            }
            break;
        }
        case Voice::Hat:
        case Voice::Shaker:
        case Voice::Tambourine: {
            const bool shaker = note.voice == Voice::Shaker, tamb = note.voice == Voice::Tambourine;
            const size_t n = sized(tamb ? 0.3 : 0.12);
            const double decay = tamb ? 0.1 : shaker ? 0.045 : 0.025;
            const float level = tamb ? 0.07f : shaker ? 0.075f : 0.08f;
            float low = 0;
            Fading fade(decay, rate);
            Turning jingle(0, 6900, rate), shake(phase0 * 6 / kTwoPi, 470, rate);
            for (size_t i = 0; i < n; ++i) {
                const double t = double(i) * dt;
                const float x = rng.Signed();
                low += 0.35f * (x - low);
                float s = x - low;  // the noise's top
                // Multiplying the two sines leaves tones at their difference and sum, 6430 and
                // 7370 Hz, as a jingle over the noise.
                if (tamb) s = 0.6f * s + 0.4f * float(jingle.Next() * shake.Next());
                // The shaker swells over 18 ms where the others strike within 1 ms.
                const float rise = shaker ? std::min(1.0f, float(t / 0.018)) : std::min(1.0f, float(t / 0.001));
                out[i] = v * level * s * rise * float(fade.Next());
            }
            break;
        }
    }
}

// A small room: four damped echoes side by side, then two that smear them.
class Room {
public:
    explicit Room(int rate) {
        // The echo lengths are written for 22050 samples a second; scaling keeps their times at
        // other rates, so 557 becomes 1114 at 44100. The lengths differ so that the echoes do not
        // pile up on the same samples.
        const double scale = rate / 22050.0;
        for (int d : {557, 593, 641, 677}) combs_.push_back({std::vector<float>(size_t(d * scale), 0.0f)});
        for (int d : {277, 211}) passes_.push_back({std::vector<float>(size_t(d * scale), 0.0f)});
    }
    float Tick(float in) {
        float sum = 0;
        for (Line& c : combs_) {
            const float y = c.buf[c.at];
            // Each trip loses some of its top, as sound does against walls. The 0.8 fed back must
            // stay below 1, or the echoes would never die away.
            c.low = y * 0.6f + c.low * 0.4f;
            c.buf[c.at] = in + c.low * 0.8f;
            if (++c.at == c.buf.size()) c.at = 0;
            sum += y;
        }
        float out = sum * 0.25f;
        for (Line& a : passes_) {
            const float y = a.buf[a.at];
            // The line stores the incoming sample, so this must come before out is replaced below.
            a.buf[a.at] = out + y * 0.5f;
            if (++a.at == a.buf.size()) a.at = 0;
            out = y - out;
        }
        return out;
    }

private:
    struct Line {
        std::vector<float> buf;
        // This slot holds the oldest sample and is the next to be overwritten, so the buffer's
        // size is the delay.
        size_t at = 0;
        float low = 0;
    };
    std::vector<Line> combs_, passes_;
};

// Loud moments are rounded off instead of cut: linear up to the knee, never reaching full scale.
float Soft(float x) {
    constexpr float knee = 0.7f, room = 1 - knee;
    const float a = std::abs(x);
    if (a <= knee) return x;
    // Above the knee the rest is squeezed into the remaining 0.3: an input of 1 comes out near
    // 0.93. The slope at the knee is 1 on both sides, so no corner is heard.
    return std::copysign(knee + room * std::tanh((a - knee) / room), x);
}

// Applied before Soft, so a mix of 0.875 just reaches its knee of 0.7.
constexpr float kMaster = 0.8f;
constexpr float kWet = 0.35f;
}  // namespace

// Words are a pitch and optional steps: "eb4:3" gives midi 12 * 5 + 4 - 1 = 63 for 3 steps.
std::vector<Step> ParseLine(const std::string& line) {
    std::vector<Step> out;
    std::istringstream words(line);
    std::string w;
    while (words >> w) {
        Step s;
        const size_t colon = w.find(':');
        // A count that is missing after the colon, unreadable or below 1 becomes 1, so time moves
        // on with each such word.
        if (colon != std::string::npos) s.steps = std::max(1, std::atoi(w.c_str() + colon + 1));
        const std::string pitch = w.substr(0, colon);
        size_t i = 1;
        const int pc = pitch.empty() ? -1 : PitchClass(pitch[0]);
        if (pc >= 0) {
            // This must run before the octave is read, as it moves i past the sharp or flat.
            const int acc = Accidental(pitch, i);
            if (i < pitch.size() && std::isdigit(static_cast<unsigned char>(pitch[i])))
                s.midi = 12 * (std::atoi(pitch.c_str() + i) + 1) + pc + acc;
        }
        // Each word yields a step, even an unreadable one: Check reads the words again beside the
        // steps and pairs them by position.
        out.push_back(s);
    }
    return out;
}

std::vector<int> ParseChord(const std::string& name) {
    if (name.empty()) return {};
    const int pc = PitchClass(name[0]);
    if (pc < 0) return {};
    size_t i = 1;
    // Roots lie from 48 to 59. Adding 12 before the remainder keeps C flat from going negative: it
    // gives 59. "f#m7" has root 54 and the tones 54, 57, 61 and 64.
    const int root = 48 + (pc + Accidental(name, i) + 12) % 12;
    const std::string q = name.substr(i);
    std::vector<int> steps;
    // Keep at least three tones in each quality: Arrange takes the second and third for the bass
    // without testing the size. An unknown quality gives an empty chord, which Arrange leaves
    // silent.
    if (q == "") steps = {0, 4, 7};
    else if (q == "m") steps = {0, 3, 7};
    else if (q == "7") steps = {0, 4, 7, 10};
    else if (q == "maj7") steps = {0, 4, 7, 11};
    else if (q == "m7") steps = {0, 3, 7, 10};
    else if (q == "sus4") steps = {0, 5, 7};
    else if (q == "dim") steps = {0, 3, 6};
    else if (q == "6") steps = {0, 4, 7, 9};
    else return {};
    for (int& s : steps) s += root;
    return steps;
}

std::vector<std::string> Check(const Score& score) {
    std::vector<std::string> problems;
    for (size_t i = 0; i < score.sections.size(); ++i) {
        const Section& sec = score.sections[i];
        const std::string where = "section " + std::to_string(i + 1);
        int bars = 0;
        std::istringstream words(sec.chords);
        // A word is a bar, whether it holds one chord or several joined by '+'. A plus at the end
        // leaves an empty name, which is reported as unknown.
        for (std::string w; words >> w; ++bars)
            for (size_t from = 0;;) {
                const size_t plus = w.find('+', from);
                const std::string name = w.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
                if (ParseChord(name).empty()) problems.push_back(where + ": unknown chord " + name);
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
        for (const char* line : {sec.lead, sec.counter}) {
            // An unused part is an empty text, not a null pointer.
            if (!*line) continue;
            int steps = 0;
            std::istringstream notes(line);
            std::string w;
            for (const Step& s : ParseLine(line)) {
                notes >> w;
                if (s.midi < 0 && w[0] != '.') problems.push_back(where + ": unknown note " + w);
                steps += s.steps;
            }
            // Four bars of 8 steps need a line of 32. Arrange does not stop a line at its
            // section's end, so a longer one would run into the next.
            if (steps != bars * score.stepsPerBar)
                problems.push_back(where + ": a line of " + std::to_string(steps) + " steps in " + std::to_string(bars) + " bars");
        }
        for (const char* pattern : {sec.bass, sec.arp, sec.kick, sec.rim, sec.hat, sec.shaker, sec.tambourine})
            if (*pattern && int(std::char_traits<char>::length(pattern)) != score.stepsPerBar)
                problems.push_back(where + ": a pattern not a bar long: " + pattern);
    }
    return problems;
}

std::vector<Note> Arrange(const Score& score, double& seconds) {
    std::vector<Note> notes;
    // A step's length in seconds: 480 steps a minute give 0.125.
    const double step = 60.0 / score.stepsPerMinute;
    const int perBar = std::max(1, score.stepsPerBar);
    uint32_t seed = 1;
    // Every note draws from this one generator, so adding a note shifts the timing and loudness
    // details of those added after it.
    Rng feel(97);
    // The time of a step counted from a start, with the swing of the off steps.
    auto at = [&](double from, int s) { return from + (double(s) + (s % 2 ? score.swing : 0.0)) * step; };
    auto add = [&](double start, double length, int midi, float velocity, Voice voice, bool human) {
        Note n;
        // Played parts drift by up to 4 ms either way; the first note must not drift to before the
        // piece starts.
        n.start = std::max(0.0, start + (human ? 0.004 * feel.Signed() : 0.0));
        n.length = length;
        n.hz = MidiHz(midi);
        n.velocity = velocity * (0.88f + 0.24f * feel.Unit());
        n.voice = voice;
        n.seed = seed++;
        notes.push_back(n);
    };
    auto line = [&](double from, const char* text, Voice voice) {
        int s = 0;
        for (const Step& st : ParseLine(text)) {
            // A note is let go a little early, which parts it from the next: 2 steps of 0.125
            // seconds hold for 0.23. A rest adds nothing but still takes up its steps below.
            if (st.midi >= 0) add(at(from, s), st.steps * step * 0.92, st.midi, 1, voice, true);
            s += st.steps;
        }
    };
    auto hits = [&](double bar, const char* pattern, Voice voice) {
        // The drum voices do not read the pitch, so 60 is only a filler.
        for (int s = 0; pattern[s] && s < perBar; ++s)
            if (pattern[s] == 'x' || pattern[s] == 'o') add(at(bar, s), step, 60, pattern[s] == 'x' ? 1.0f : 0.55f, voice, false);
    };
    // The chord's tones placed from `low` upwards.
    auto placed = [](std::vector<int> tones, int low) {
        // Bringing each tone into the octave from low keeps successive chords in one register: G's
        // 55, 59, 62 placed from 57 become 59, 62, 67.
        for (int& t : tones) {
            while (t < low) t += 12;
            while (t >= low + 12) t -= 12;
        }
        std::sort(tones.begin(), tones.end());
        return tones;
    };

    double t = 0;
    for (const Section& sec : score.sections) {
        std::vector<std::string> bars;
        std::istringstream words(sec.chords);
        for (std::string w; words >> w;) bars.push_back(w);
        const double sectionStart = t;
        for (const std::string& bar : bars) {
            // A bar's one or two chords, each with the steps it covers.
            std::vector<std::vector<int>> chords;
            for (size_t from = 0;;) {
                const size_t plus = bar.find('+', from);
                // An unreadable chord stays in the list as an empty one, so that the bar's other
                // chords keep their steps.
                chords.push_back(ParseChord(bar.substr(from, plus == std::string::npos ? std::string::npos : plus - from)));
                if (plus == std::string::npos) break;
                from = plus + 1;
            }
            // A bar needs at least as many steps as chords, since chordAt divides by span. Steps
            // left over go to the last chord: 8 steps and 3 chords give a span of 2, and steps 6
            // and 7 stay on the third.
            const int span = perBar / int(chords.size());
            auto chordAt = [&](int s) -> const std::vector<int>& { return chords[size_t(std::min(int(chords.size()) - 1, s / span))]; };
            for (size_t c = 0; c < chords.size(); ++c) {
                if (sec.pad <= 0 || chords[c].empty()) continue;
                for (int tone : placed(chords[c], 55)) add(t + double(c) * span * step, span * step, tone, sec.pad, Voice::Pad, false);
            }
            const int bassLen = int(std::char_traits<char>::length(sec.bass));
            for (int s = 0; s < perBar && s < bassLen; ++s) {
                const std::vector<int>& ch = chordAt(s);
                const char c = sec.bass[s];
                // A '-' was already counted in the hold of the note before it.
                if (ch.empty() || c == '.' || c == '-') continue;
                int hold = 1;
                while (s + hold < bassLen && s + hold < perBar && sec.bass[s + hold] == '-') ++hold;
                // An A at 57 would give 45 and drops to 33, while a C at 48 gives 36, so all roots
                // fit in one low octave.
                const int root = ch[0] - 12 > 44 ? ch[0] - 24 : ch[0] - 12;  // from A1 to G#2
                int midi = root;
                // Taken from the chord itself, so a minor chord gets its minor third and sus4 its
                // fourth. A character without a meaning of its own plays the root.
                if (c == '3') midi = root + (ch[1] - ch[0]);
                if (c == '5') midi = root + (ch[2] - ch[0]);
                if (c == '8') midi = root + 12;
                add(at(t, s), hold * step * 0.9, midi, 1, Voice::Bass, true);
            }
            for (int s = 0; sec.arp[s] && s < perBar; ++s) {
                const std::vector<int> ch = placed(chordAt(s), 57);
                const char c = sec.arp[s];
                if (ch.empty() || c < '0' || c > '4') continue;
                const size_t k = size_t(c - '0');
                // The digits count the placed tones from the bottom; 4, and 3 in a chord of three
                // tones, is the lowest an octave up. For C that is 60, 64, 67 and then 72.
                const int midi = k == 4 ? ch[0] + 12 : k < ch.size() ? ch[k] : ch[0] + 12;
                add(at(t, s), step * 1.5, midi, 1, Voice::Pluck, true);
            }
            hits(t, sec.kick, Voice::Kick);
            hits(t, sec.rim, Voice::Rim);
            hits(t, sec.hat, Voice::Hat);
            hits(t, sec.shaker, Voice::Shaker);
            hits(t, sec.tambourine, Voice::Tambourine);
            t += perBar * step;
        }
        // Melody lines are written across the whole section, so they are laid from its start once
        // its bars are done.
        line(sectionStart, sec.lead, sec.leadVoice);
        line(sectionStart, sec.counter, sec.counterVoice);
    }
    // The length of the bars alone, without what rings after them.
    seconds = t;
    // Renderer::Next stops at the first note beyond its part and relies on this order. Notes
    // starting together keep the order they were added in.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.start < b.start; });
    return notes;
}

size_t Samples(const Score& score, int rate) {
    // Counts bars by the same words as Arrange, so both agree on the length: 16 bars of 8 steps at
    // 480 steps a minute last 16 seconds, or 352800 samples at 22050.
    const double step = 60.0 / score.stepsPerMinute;
    size_t bars = 0;
    for (const Section& sec : score.sections) {
        std::istringstream words(sec.chords);
        for (std::string w; words >> w;) ++bars;
    }
    return size_t(std::llround(double(bars) * score.stepsPerBar * step * rate));
}

struct Renderer::State {
    std::vector<Note> notes;
    // What goes to the room as the notes are added: a ring a few seconds long, longer than any note rings,
    // each sample cleared once the room has taken it.
    std::vector<float> send;
    std::vector<float> one;   // the note being added
    Room room;
    // The first note not yet mixed in, and the number of samples finished.
    size_t next = 0, done = 0;
    explicit State(int rate) : room(rate) {}
};

Renderer::Renderer(const Score& score) : score_(score) {}
Renderer::~Renderer() = default;

// Returns how many samples from the start are finished. Those after them may already hold parts of
// ringing notes, so the same clip, zeroed before the first call, must be passed until all are
// done. The first call also arranges the piece and prepares the loop, so it does more work than
// the others.
size_t Renderer::Next(platform::audio::AudioClip& clip) {
    const int rate = clip.sampleRate;
    const size_t n = clip.samples.size();
    float* dry = clip.samples.data();
    auto first = [&](const Note& note) { return size_t(std::llround(note.start * rate)); };
    // An empty clip leaves here, before n is used as a divisor.
    if (n == 0) return 0;
    if (!state_) {
        state_ = std::make_unique<State>(rate);
        State& st = *state_;
        double seconds = 0;
        st.notes = Arrange(score_, seconds);
        st.send.assign(size_t(8 * rate), 0.0f);
        const size_t ring = st.send.size();
        // What rings past the end sounds at the start.
        for (const Note& note : st.notes) {
            const size_t from = first(note);
            // Such a note ends before the piece does and has nothing to carry over.
            if (from + size_t((note.length + 2) * rate) < n) continue;
            Synthesize(note, rate, st.one);
            const float toRoom = Send(note.voice);
            for (size_t i = 0; i < st.one.size(); ++i) {
                const size_t k = from + i;
                if (k < n) continue;
                // Sample n + 100 lands on 100; the remainder also covers a piece shorter than what
                // rings past it.
                dry[(k - n) % n] += st.one[i];
                st.send[(k - n) % ring] += st.one[i] * toRoom;
            }
        }
        // The room starts with the echoes of the piece's last seconds in it.
        const size_t warm = std::min(n, size_t(3 * rate)), from = n - warm;
        std::vector<float> end(warm, 0.0f);
        for (const Note& note : st.notes) {
            const float toRoom = Send(note.voice);
            if (toRoom <= 0 || first(note) + size_t((note.length + 2) * rate) < from) continue;
            Synthesize(note, rate, st.one);
            for (size_t i = 0; i < st.one.size(); ++i) {
                const size_t k = first(note) + i;
                if (k >= from && k < n) end[k - from] += st.one[i] * toRoom;
            }
        }
        // The output is dropped: the call is made to fill the echo lines, so that the start sounds
        // as it does when the piece comes round again.
        for (float v : end) st.room.Tick(v);
    }
    // Then the piece in order: every note that starts before a part's end is in before the part is finished.
    State& st = *state_;
    if (st.done >= n) return n;
    // A quarter of a second for each call.
    const size_t part = size_t(rate / 4), ring = st.send.size();
    const size_t end = std::min(n, st.done + part);
    for (; st.next < st.notes.size() && first(st.notes[st.next]) < end; ++st.next) {
        const Note& note = st.notes[st.next];
        Synthesize(note, rate, st.one);
        const float toRoom = Send(note.voice);
        const size_t from = first(note);
        // A note may start almost a part ahead of the finished samples, so it stops a part short
        // of the ring's length; further on it would write into slots the room has not read yet.
        // Samples past n were already mixed into the start during the first call.
        for (size_t i = 0, k = from % ring; i < st.one.size() && i + part < ring && from + i < n; ++i) {
            dry[from + i] += st.one[i];
            st.send[k] += st.one[i] * toRoom;
            if (++k == ring) k = 0;
        }
    }
    // No later note can reach these samples, so each passes through the room and Soft once, in
    // order, as the echoes need.
    for (size_t i = st.done; i < end; ++i) {
        float& toRoom = st.send[i % ring];
        dry[i] = Soft(kMaster * (dry[i] + kWet * st.room.Tick(toRoom)));
        toRoom = 0;
    }
    st.done = end;
    if (st.done >= n) {
        // Swapping with an empty vector gives the memory back, which clear() would not have to do.
        std::vector<float>().swap(st.send);
        std::vector<float>().swap(st.one);
    }
    return st.done;
}

void Render(const Score& score, platform::audio::AudioClip& clip) {
    // The clip must come in zeroed, as notes are added to what it holds; its size sets where the
    // piece loops.
    Renderer r(score);
    while (r.Next(clip) < clip.samples.size()) {
    }
}

}  // namespace pizzeria::music
