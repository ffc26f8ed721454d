#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/object.h"

namespace platform {
class AudioSource;
class World;
}

namespace platform::audio {

// Plays AudioSources through a mixer. With no output device attached nothing is heard, but the mixer still
// runs its voices when pulled and every request is recorded, so tests can ask what would have played.
class AudioEngine {
public:
    struct Request {
        std::string clip, group;
        float volume, pitch;
        bool loop, oneShot;
    };

    AudioEngine() = default;
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    Mixer& mixer() { return mixer_; }
    // Becomes the backend of every AudioSource; and, given a world, follows the volume and pitch of
    // playing sources once a frame (a fade changes the volume while the clip plays).
    void Install(World* world = nullptr);
    void Uninstall();
    void Sync();

    const std::vector<Request>& requests() const { return requests_; }
    void ClearRequests() { requests_.clear(); }

private:
    void Play(AudioSource& source);
    void Stop(AudioSource& source);
    void OneShot(AudioSource& source, const std::string& clip);

    Mixer mixer_;
    std::vector<Request> requests_;
    std::map<uint64_t, Ref<AudioSource>> playing_;
    uint64_t nextKey_ = 1;
    std::map<const AudioSource*, uint64_t> keys_;
    bool installed_ = false;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);  // lets the world's poller outlive the engine
};

}  // namespace platform::audio
