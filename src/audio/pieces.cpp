/*
 * Writes out two looping pieces as data. Each function builds its Score on the first call, in a
 * lambda that fills one Section after another, and returns that same static object from then on,
 * so a Renderer can keep its reference to it. Sections hold bare pointers to their text, so that
 * text has to live as long as the score. Within a section the chords set the number of bars, the
 * lengths in lead and counter add up to bars times stepsPerBar, and a bass, arp or drum pattern is
 * one bar long.
 */
#include "audio/music.h"

namespace pizzeria::music {

// The menu's piece: an easy swing in F major, eight steps a bar. Intro, a tune (A) and its answer on the reed,
// a second tune (B), a bridge in a far key on the bells, the tune again lifted, B on the reed, and an ending that
// leads back into the intro.
const Score& MenuPiece() {
    static const Score score = [] {
        Score s;
        // A step lasts 60 / 168, about 0.357 seconds. The sections add up to 56 bars, so 448 steps
        // or 160 seconds.
        s.stepsPerMinute = 168;
        s.stepsPerBar = 8;
        // At this tempo the late steps come about 0.057 seconds after their even place.
        s.swing = 0.16f;
        Section intro;
        intro.chords = "Fmaj7 Dm7 Gm7 C7";
        intro.counter = "c6:4 a5:4 a5:4 f5:4 d6:4 bb5:4 bb5:4 g5:2 e5:2";
        intro.counterVoice = Voice::Bell;
        intro.bass = "1---5---";
        intro.arp = "0.1.2.1.";
        intro.shaker = "..o...o.";
        intro.pad = 0.8f;

        Section a;
        a.chords = "F Dm Gm C7 F Am Bb C7";
        // Single notes and rests count one step: bar four is 4 + 1 + 1 + 1 + 1 = 8. Its e4 g4 bb4
        // are tones of C7 that lead back to the a4 opening bar five.
        a.lead = "a4:2 c5 f5:3 e5 d5  c5:2 a4:2 d5:3 .  bb4 a4 g4 bb4 d5:3 c5  c5:4 . e4 g4 bb4 "
                 "a4:2 c5 f5:2 g5 a5 g5  e5:3 c5 a4:4  d5 c5 bb4 d5 f5:2 e5 d5  c5:6 .:2";
        // The root sounds for three steps and rests for one, then the fifth sounds for two, again
        // for one, and rests.
        a.bass = "1--.5-5.";
        a.kick = "x...x...";
        a.rim = "..x...x.";
        a.hat = "o.o.o.o.";
        a.pad = 0.5f;

        Section a2;
        // The last bar changes chord halfway, and the tune follows: f5 for four steps belongs to
        // Gm7, e5 and c5 for two each to C7.
        a2.chords = "F Dm Gm C7 F Am Bb Gm7+C7";
        a2.lead = "a4:2 c5 f5:2 g5 a5 f5  d5:2 f5 a5:3 g5 f5  g5 f5 d5 bb4 d5:2 c5 bb4  c5:3 e5 g5:2 bb5 a5 "
                  "a5:2 g5 f5:2 e5 f5 g5  a5:3 e5 c5:2 a4:2  bb4 d5 f5 bb5 a5:2 g5 e5  f5:4 e5:2 c5:2";
        a2.leadVoice = Voice::Reed;
        a2.counter = "f5:8 a5:8 d5:8 e5:8 f5:8 e5:8 d5:8 e5:8";
        a2.counterVoice = Voice::Bell;
        a2.bass = "1--.5-8.";
        a2.arp = "0.1.2.1.";
        a2.kick = "x..x.x..";
        a2.rim = "..x...x.";
        a2.hat = "o.x.o.x.";
        a2.pad = 0.4f;

        Section b;
        b.chords = "Bb C7 Am Dm Gm7 C7 F F7";
        b.lead = "d5:3 f5 bb5:2 a5 g5  g5:2 e5 c5:3 . .  c5 e5 a5 c6:2 a5 g5 e5  f5:2 d5 a4:4 .  "
                 "bb4 d5 f5 a5 g5:2 f5 d5  e5:2 g5 bb5:2 a5 g5 e5  f5:3 c5 a4:2 c5 f5  eb5:6 .:2";
        b.counter = "bb4:8 c5:8 c5:8 a4:8 bb4:8 bb4:8 a4:8 a4:8";
        b.counterVoice = Voice::Reed;
        // Over the first chord, Bb, this plays Bb for two steps, F for two and D for one, with a
        // rest after each.
        b.bass = "1-.5-.3.";
        b.kick = "x...x..x";
        b.rim = "..x...x.";
        b.shaker = "o.o.o.o.";
        b.pad = 0.5f;

        Section bridge;
        bridge.chords = "Dbmaj7 Cm7 Bbm7 Eb7 Dbmaj7 Cm7 Gm7 C7";
        bridge.lead = "f5:2 ab5 c6:3 bb5 ab5  g5:4 eb5:4  f5 db5 bb4 db5 f5:4  g5:2 bb5:2 eb6:4  "
                      "f6:3 eb6 c6:4  bb5:2 g5:2 eb5:4  d5:2 f5 bb5:3 a5 g5  e5:4 c5:2 .:2";
        bridge.leadVoice = Voice::Bell;
        bridge.bass = "1-------";
        // '3' asks for a fourth chord tone, so the chords of this section are all sevenths. A
        // plain triad put in here would have only three.
        bridge.arp = "0.1.2.3.";
        bridge.kick = "x.......";
        bridge.shaker = "..o...o.";
        bridge.pad = 0.7f;

        Section a3;
        // Here the split comes a bar early, in bar seven, so that the tune can close on F. The
        // counter line moves with it: d5 over Bb, e5 over C7, then c5 held.
        a3.chords = "F Dm Gm C7 F Am Bb+C7 F";
        a3.lead = "a4:2 c5 f5:3 g5 a5  c6:2 a5:2 f5:3 .  d5 e5 f5 g5 bb5:3 a5  g5:4 . c5 e5 g5  "
                  "a5:2 c6 a5:2 g5 f5 e5  e5:3 c5 a4:3 c5  d5 f5 bb5 d6 c6:2 bb5 g5  f5:6 .:2";
        a3.counter = "f4:4 a4:4 a4:4 f4:4 bb4:4 g4:4 bb4:4 g4:4 a4:4 c5:4 c5:4 e4:4 d5:4 e5:4 c5:8";
        a3.counterVoice = Voice::Reed;
        a3.bass = "1--.5-5.";
        a3.arp = "0.1.2.1.";
        a3.kick = "x..x.x..";
        a3.rim = "..x...x.";
        a3.hat = "o.x.o.x.";
        a3.tambourine = "......o.";
        a3.pad = 0.4f;

        Section b2;
        b2.chords = "Bb C7 Am Dm Gm7 C7 F Dm7";
        b2.lead = "d5:3 f5 bb5:2 c6 bb5  g5:2 bb5 e5:3 c5 .  c5 e5 a5 c6:2 e6 c6 a5  f5:2 a5 d6:4 .  "
                  "bb5 a5 g5 f5 d5:2 g5 f5  e5:2 c5 g5:2 bb5 a5 g5  a5:3 f5 c5:2 a4 c5  d5:4 f5:2 a5:2";
        // The voices change places against the first B: the reed takes the tune and the bell the
        // held notes.
        b2.leadVoice = Voice::Reed;
        b2.counter = "d6:8 e6:8 c6:8 a5:8 bb5:8 g5:8 a5:8 f5:8";
        b2.counterVoice = Voice::Bell;
        b2.bass = "1-.5-.8.";
        b2.kick = "x...x.x.";
        b2.rim = "..x...xo";
        b2.shaker = "o.o.o.o.";
        b2.pad = 0.45f;

        Section outro;
        // C7 pulls to F, the chord family that opens the intro. Bass, arp and shaker repeat the
        // intro's patterns, so the accompaniment runs on across the loop.
        outro.chords = "Bbmaj7 Am7 Gm7 C7";
        outro.lead = "d5:4 c5:4 c5:4 a4:4 bb4:2 a4:2 g4:4 e4:4 g4:2 bb4:2";
        outro.bass = "1---5---";
        outro.arp = "0.1.2.1.";
        outro.shaker = "..o...o.";
        outro.pad = 0.7f;

        s.sections = {intro, a, a2, b, bridge, a3, b2, outro};
        return s;
    }();
    return score;
}

// The game's piece: a quick dance in D minor, twelve steps a bar (four beats of three). Intro, the dance on the
// reed, again on the soft lead over a held line, a tune in F major, a slow bridge on the bells, the dance with new
// harmony, a call and answer, the dance once more in full, and an ending that leads back to the intro.
const Score& GamePiece() {
    static const Score score = [] {
        Score s;
        // A step is a sixth of a second and a bar two seconds, so the 64 bars below last 128
        // seconds.
        s.stepsPerMinute = 360;
        s.stepsPerBar = 12;
        // The four opening bars, 48 steps, shared by both reed versions built below. The spaces at
        // the end keep the last rest apart from the first note of whatever is appended; without
        // them ".:3" and "a4" would run into one word.
        const char* dance = "a4 d5 f5 a5:2 f5 e5 d5 e5 f5:2 d5  g5:2 f5 e5:2 d5 bb4:3 d5:3  "
                            "c#5 e5 a5 g5:2 f5 e5:2 d5 c#5:3  d5:6 a4:3 .:3  ";
        const std::string danceA = std::string(dance) +
                                   "a4 d5 f5 a5:2 bb5 a5 g5 f5 e5:3  d5 g5 bb5 a5:2 g5 f5:2 e5 d5:3  "
                                   "e5:2 c#5 a4:2 c#5 e5:2 g5 f5 e5:2  d5:9 .:3";
        // Used by two sections, a2 and a4, so a change here is heard in both. It is a string
        // literal and lives for the whole program, so the sections can point at it directly.
        const char* danceHigh = "d5 f5 a5 d6:2 a5 f5 a5 f5 d5:3  bb5:2 a5 g5:2 f5 d5:3 g5:3  "
                                "e5 g5 a5 c#6:2 a5 g5:2 f5 e5:3  f5:3 e5 d5 c#5 d5:6  "
                                "a5 f5 d5 a5:2 bb5 a5 f5 d5 f5:3  g5 bb5 d6 bb5:2 g5 a5:2 g5 f5:3  "
                                "e5:2 g5 c#6:2 a5 g5:2 e5 c#5 e5:2  d5:6 e5:3 c#5:3";
        // Static because the section keeps only the c_str() pointer. A local string would be
        // destroyed when the lambda returns and leave the finished score pointing at freed text.
        static const std::string keepA = danceA;
        // Kept static for the same reason. Its second half starts on bb4 d5 f5, the tones of the
        // Bb that replaces Dm in bar five of a3.
        static const std::string keepA3 = std::string(dance) +
                                          "bb4 d5 f5 bb5:2 a5 g5 f5 d5 f5:3  g5 bb5 d6 c6:2 bb5 a5:2 g5 f5:3  "
                                          "e5 f5 g5 a5:2 c#6 e6:2 c#6 a5:3  d6:9 .:3";

        Section intro;
        intro.chords = "Dm A7 Dm A7";
        intro.bass = "1.....5.....";
        intro.arp = "0..1..2..1..";
        intro.tambourine = "x.ox.ox.ox.o";
        intro.pad = 0.5f;

        Section a;
        a.chords = "Dm Gm A7 Dm Dm Gm A7 Dm";
        a.lead = keepA.c_str();
        a.leadVoice = Voice::Reed;
        a.bass = "1..5..8..5..";
        a.kick = "x.....x.....";
        a.rim = "...x.....x..";
        a.tambourine = "..o..o..o..o";

        Section a2;
        // The split last bar fits both lines: d5:6 and f4:6 lie over Dm, then e5:3 c#5:3 and e4:6
        // over A7.
        a2.chords = "Dm Gm A7 Dm Dm Gm A7 Dm+A7";
        a2.lead = danceHigh;
        a2.leadVoice = Voice::Lead;
        a2.counter = "f4:12 g4:12 e4:12 f4:12 f4:12 bb4:12 a4:12 f4:6 e4:6";
        a2.counterVoice = Voice::Reed;
        a2.bass = "1..5..8..5..";
        a2.arp = "0..1..2..1..";
        a2.kick = "x.....x.....";
        a2.rim = "...x.....x..";
        a2.tambourine = "x.ox.ox.ox.o";
        a2.pad = 0.3f;

        Section b;
        b.chords = "F C7 F Bb Gm C7 F A7";
        b.lead = "c5:3 f5:2 a5 c6:3 a5:3  bb5:2 a5 g5:2 e5 c5:3 e5:3  f5 g5 a5 c6:2 a5 f5:2 g5 a5:3  "
                 "bb5:6 f5:3 d5:3  d5 e5 f5 g5:2 bb5 d6:2 bb5 g5:3  e5:2 g5 c6:2 bb5 a5:2 g5 e5:3  "
                 "f5:6 a5:3 c6:3  c#6:3 a5:3 e5:3 c#5:3";
        b.leadVoice = Voice::Reed;
        b.counter = "a5:12 g5:12 c6:12 d6:12 bb5:12 g5:12 a5:12 e5:12";
        b.counterVoice = Voice::Bell;
        b.bass = "1..5..3..5..";
        b.kick = "x.....x.....";
        b.rim = "...x.....x..";
        b.shaker = "o.oo.oo.oo.o";
        b.pad = 0.4f;

        Section bridge;
        bridge.chords = "Bbmaj7 Am7 Gm7 A7 Bbmaj7 C7 Fmaj7 A7";
        bridge.lead = "d6:6 c6:3 a5:3  c6:6 g5:6  bb5:3 a5:3 f5:3 d5:3  e5:6 c#5:6  "
                      "f5:3 a5:3 d6:3 c6:3  bb5:6 g5:3 e5:3  a5:6 c6:3 e6:3  e6:3 c#6:3 a5:3 g5:3";
        bridge.leadVoice = Voice::Bell;
        bridge.bass = "1-----5-----";
        // The last beat takes the root an octave up instead of '3', so the plucked strings leave
        // out the sevenths of these chords.
        bridge.arp = "0..1..2..4..";
        bridge.shaker = "..o..o..o..o";
        bridge.pad = 0.8f;

        Section a3;
        a3.chords = "Dm Gm A7 Dm Bb Gm A7 Dm";
        a3.lead = keepA3.c_str();
        a3.leadVoice = Voice::Reed;
        a3.counter = "d4:3 f4:3 a4:3 f4:3  d4:3 g4:3 bb4:3 g4:3  e4:3 a4:3 c#5:3 a4:3  d4:3 f4:3 a4:6  "
                     "d4:3 f4:3 bb4:3 f4:3  d4:3 g4:3 bb4:3 g4:3  e4:3 g4:3 c#5:3 e5:3  d5:12";
        a3.counterVoice = Voice::Pluck;
        a3.bass = "1..5..8..5..";
        a3.kick = "x.....x..x..";
        a3.rim = "...x.....x..";
        a3.tambourine = "x.ox.ox.ox.o";
        a3.pad = 0.3f;

        Section c;
        c.chords = "Gm Dm Gm A7 Gm Dm Bb+A7 Dm";
        c.lead = "g5:3 bb5:3 d6:6  a5:3 f5:3 d5:6  bb5 a5 g5 d5:3 g5:3 bb5:3  a5:6 .:6  "
                 "d6:3 bb5:3 g5:3 bb5:3  a5 f5 d5 f5:3 a5:6  f5:3 d5:3 e5:3 c#5:3  d5:12";
        // The bell rests while the tune moves and enters where it holds: in bar one the lead has
        // g5:3 bb5:3 d6:6 against .:6 d6:6. The rests must be written out, or every later answer
        // would slip forward.
        c.counter = ".:6 d6:6 .:6 a5:6 .:6 d6:6 c#6:3 e6:3 a6:6 .:6 g6:6 .:6 f6:6 .:12 .:6 a5:6";
        c.counterVoice = Voice::Bell;
        c.bass = "1.....5.....";
        c.arp = "0..1..2..1..";
        c.kick = "x...........";
        c.shaker = "o.oo.oo.oo.o";
        c.pad = 0.5f;

        Section a4;
        a4.chords = "Dm Gm A7 Dm Dm Gm A7 Dm";
        a4.lead = danceHigh;
        a4.leadVoice = Voice::Reed;
        a4.counter = "d6:12 d6:12 c#6:12 a5:12 f6:12 d6:12 e6:12 d6:12";
        a4.counterVoice = Voice::Bell;
        // A six-step figure played twice a bar: root on the beat, octave two steps later, fifth on
        // the next beat.
        a4.bass = "1.85..1.85..";
        a4.arp = "0..2..1..2..";
        a4.kick = "x..x..x..x..";
        a4.rim = "...x.....x.x";
        a4.hat = "..o..o..o..o";
        a4.tambourine = "x.ox.ox.ox.o";
        a4.pad = 0.3f;

        Section outro;
        // A7 leads back to the Dm of the intro, whose bass, arp, tambourine and pad level are
        // repeated here to hide the loop point.
        outro.chords = "Gm A7 Dm A7";
        outro.counter = "bb5:12 a5:12 f5:12 e5:12";
        outro.counterVoice = Voice::Bell;
        outro.bass = "1.....5.....";
        outro.arp = "0..1..2..1..";
        outro.tambourine = "x.ox.ox.ox.o";
        outro.pad = 0.5f;

        // The playing order. Copying a Section into the list copies its pointers, not the text
        // behind them.
        s.sections = {intro, a, a2, b, bridge, a3, c, a4, outro};
        return s;
    }();
    return score;
}

}  // namespace pizzeria::music
