/*
 * Connects a mixer to an SDL audio device, which calls back for samples whenever it needs more.
 * The device keeps raw pointers to this object and, through it, to the mixer, so the mixer must
 * outlive the output.
 */
#include "platform/sdl/sdl_audio_output.h"

#include <SDL2/SDL.h>

#include "platform/log.h"

namespace platform::sdl {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(audio::Mixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("no sound: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->mixer_ = &mixer;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = out.get();
    // Only the rate may differ from the request; SDL converts the rest, so the callback can count
    // on stereo floats.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (out->device_ == 0) {
        Log::Warning(std::string("no sound device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->rate_ = have.freq;
    // The device opens paused, so the mixer learns the real rate before the first callback.
    mixer.SetOutputRate(have.freq);
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing the device ends the callbacks, which use this object.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    // A stereo frame is two 4-byte floats: 8192 bytes are 1024 frames.
    out->mixer_->Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

}  // namespace platform::sdl
