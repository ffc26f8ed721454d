#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace platform::audio {

// Levels in decibels as the game sets them: 0 full, -80 (or less) silence.
float DecibelsToGain(float decibels);

// A software mixer: voices read clips at their pitch (linear resampling), scaled by their volume and their
// group's level, summed into interleaved stereo floats. Safe to feed from the audio thread while the
// game thread starts and stops voices.
class Mixer {
public:
    explicit Mixer(int outputRate = 44100) : rate_(outputRate) {}

    void AddClip(const std::string& name, AudioClip clip);
    std::shared_ptr<const AudioClip> FindClip(const std::string& name) const;

    void SetGroupLevel(const std::string& group, float decibels);  // "Music", "SFX"
    float GroupLevel(const std::string& group) const;

    // key 0: a one-shot that ends by itself; any other key names a voice that can be changed and stopped.
    bool Start(uint64_t key, const std::string& clip, const std::string& group, float volume, float pitch, bool loop);
    void Change(uint64_t key, float volume, float pitch);
    void Stop(uint64_t key);
    void StopAll();
    bool IsPlaying(uint64_t key) const;
    int voiceCount() const;

    void Mix(float* stereo, int frames);
    int outputRate() const { return rate_; }
    void SetOutputRate(int rate) { rate_ = rate; }

private:
    struct Voice {
        uint64_t key;
        std::shared_ptr<const AudioClip> clip;
        std::string group;
        float volume, pitch;
        bool loop;
        double position = 0;  // in clip samples
    };
    float GainOf(const std::string& group) const;

    mutable std::mutex mutex_;
    int rate_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::map<std::string, float> levels_;
    std::vector<Voice> voices_;
};

}  // namespace platform::audio
