// Writes every sound of the game as a 16-bit WAV file, to listen to or to look at (sox FILE -n stat,
// sox FILE -n spectrogram): the effects and both pieces of music, each one loop long.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/game_sounds.h"
#include "audio/music.h"
#include "platform/audio/mixer.h"

namespace {
// Writes the lowest bytes of v, least significant first, as WAV requires, whatever the byte order
// of the machine: 16 in four bytes becomes 10 00 00 00 in hex.
void Put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xff));
}

bool WriteWav(const std::filesystem::path& file, const platform::audio::AudioClip& clip) {
    std::ofstream f(file, std::ios::binary);
    const uint32_t data = uint32_t(clip.samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: 4 for WAVE, 24 for the format chunk
    // and 8 for the data header make 36.
    Put(f, 36 + data, 4);
    f.write("WAVEfmt ", 8);
    Put(f, 16, 4);
    Put(f, 1, 2);  // PCM
    Put(f, 1, 2);  // mono
    Put(f, uint32_t(clip.sampleRate), 4);
    Put(f, uint32_t(clip.sampleRate * 2), 4);
    Put(f, 2, 2);
    Put(f, 16, 2);
    f.write("data", 4);
    Put(f, data, 4);
    for (float s : clip.samples) {
        // Without the clamp a loud sample would wrap round: 1.5 gives 49150, which 16 bits read
        // back as -16386.
        const float c = s > 1 ? 1 : s < -1 ? -1 : s;
        Put(f, uint32_t(int32_t(c * 32767) & 0xffff), 2);
    }
    return bool(f);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: pizzeria_render_sounds DIR\n"
                    "Writes every sound of the game (effects and music) into DIR as NAME.wav.\n");
        // With exactly one argument only --help gets here, so asking for help succeeds and a wrong
        // argument count fails.
        return argc == 2 ? 0 : 1;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // The error code is not checked here; a directory that could not be made shows up when the
    // first file fails to write.
    std::filesystem::create_directories(dir, ec);
    int problems = 0;
    // Problems of both pieces are printed before giving up, and no sound is rendered while either
    // piece has one.
    for (const auto* score : {&pizzeria::music::MenuPiece(), &pizzeria::music::GamePiece()})
        for (const std::string& p : pizzeria::music::Check(*score)) {
            std::fprintf(stderr, "pizzeria_render_sounds: %s piece, %s\n", score == &pizzeria::music::MenuPiece() ? "menu" : "game", p.c_str());
            ++problems;
        }
    if (problems) return 1;
    platform::audio::Mixer mixer;
    pizzeria::GameSounds::Register(mixer);
    for (const std::string& name : pizzeria::GameSounds::Names()) {
        auto clip = mixer.FindClip(name);
        if (!clip || !WriteWav(dir / (name + ".wav"), *clip)) {
            std::fprintf(stderr, "pizzeria_render_sounds: could not write %s\n", name.c_str());
            return 1;
        }
        std::printf("%s.wav  %.1f s\n", name.c_str(), double(clip->seconds()));
    }
    return 0;
}
