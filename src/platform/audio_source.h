#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/component.h"

namespace platform {

// Plays a clip by name through the world's audio backend; the null backend only records what was asked.
class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    std::string mixerGroup;  // "Music" or "SFX"

    void Play();
    void Stop();
    void PlayOneShot(const std::string& clipName);
    bool isPlaying() const { return playing_; }
    int playCount() const { return plays_; }
    const std::vector<std::string>& oneShots() const { return oneShots_; }

    // The audio backend, installed where the app is assembled.
    struct Backend {
        std::function<void(AudioSource&)> play, stop;
        std::function<void(AudioSource&, const std::string&)> oneShot;
    };
    static void SetBackend(Backend b) { backend_ = std::move(b); }

    void OnDestroy() override { Stop(); }

private:
    bool playing_ = false;
    int plays_ = 0;
    std::vector<std::string> oneShots_;
    static inline Backend backend_{};
};

}  // namespace platform
