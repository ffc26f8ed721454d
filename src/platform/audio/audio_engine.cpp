/*
 * Turns AudioSource requests into mixer voices. A source gets a number when played, found by
 * address in keys_ and mapped back to the source in playing_; Sync uses that to pass on volume and
 * pitch and to end voices whose source is gone.
 */
#include "platform/audio/audio_engine.h"

#include "platform/audio_source.h"
#include "platform/world.h"

namespace platform::audio {

AudioEngine::~AudioEngine() { Uninstall(); }

void AudioEngine::Install(World* world) {
    AudioSource::SetBackend({[this](AudioSource& s) { Play(s); }, [this](AudioSource& s) { Stop(s); },
                             [this](AudioSource& s, const std::string& c) { OneShot(s, c); }});
    installed_ = true;
    if (world) world->AddPoller([this, alive = std::weak_ptr<char>(life_)] {
        if (!alive.expired()) Sync();
    });
}

void AudioEngine::Uninstall() {
    if (!installed_) return;
    AudioSource::SetBackend({});
    installed_ = false;
    mixer_.StopAll();
}

void AudioEngine::Play(AudioSource& s) {
    requests_.push_back({s.clip, s.mixerGroup, s.volume, s.pitch, s.loop, false});
    // A source played again keeps its number, so the mixer replaces its voice.
    auto [it, fresh] = keys_.try_emplace(&s, nextKey_);
    if (fresh) ++nextKey_;
    playing_[it->second] = &s;
    mixer_.Start(it->second, s.clip, s.mixerGroup, s.volume, s.pitch, s.loop);
}

void AudioEngine::Stop(AudioSource& s) {
    auto it = keys_.find(&s);
    if (it == keys_.end()) return;
    mixer_.Stop(it->second);
    playing_.erase(it->second);
    keys_.erase(it);
}

void AudioEngine::OneShot(AudioSource& s, const std::string& clip) {
    requests_.push_back({clip, s.mixerGroup, s.volume, s.pitch, false, true});
    // Numbers start at 1, so 0 marks one-shots: they may overlap, and Stop and Sync do not reach
    // them.
    mixer_.Start(0, clip, s.mixerGroup, s.volume, s.pitch, false);
}

void AudioEngine::Sync() {
    for (auto it = playing_.begin(); it != playing_.end();) {
        AudioSource* s = it->second.get();
        if (!s) {
            mixer_.Stop(it->first);
            // Left behind, this entry would pass its number to a new source at the same address.
            std::erase_if(keys_, [&](auto& kv) { return kv.second == it->first; });
            it = playing_.erase(it);
            continue;
        }
        mixer_.Change(it->first, s->volume, s->pitch);
        ++it;
    }
}

}  // namespace platform::audio
