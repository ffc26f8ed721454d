/*
 * Keeps clips by name and mixes the voices that play them into stereo. Clips arrive finished
 * through AddClip or as jobs for a background thread; if no thread can start, MakeNextClip does
 * the jobs on its caller's thread. A voice may be started before its clip exists and then waits,
 * or plays the part already made. One mutex guards the maps, the queue and the voices, while an
 * atomic count tells Mix how much of a growing clip it may read.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/background_priority.h"

namespace platform::audio {

// -20 dB gives 0.1 and 0 dB gives 1; from -80 dB down the result is exact silence instead of
// 0.0001.
float DecibelsToGain(float db) { return db <= -80 ? 0.0f : std::pow(10.0f, db / 20.0f); }

Mixer::~Mixer() {
    {
        // Set under the mutex, or the maker could test its condition, miss the notice and sleep on
        // while join waits for it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        toMake_.clear();
    }
    made_.notify_all();
    // A clip made in parts is left after its current part; one made in a single call is finished
    // first.
    if (maker_.joinable()) maker_.join();
}

void Mixer::AddClip(const std::string& name, AudioClip clip) {
    auto shared = std::make_shared<const AudioClip>(std::move(clip));
    std::lock_guard lock(mutex_);
    clips_[name] = shared;
    expected_.erase(name);
    // Voices that were asked for before the clip was ready start now.
    for (auto& v : voices_)
        if (!v.clip && v.clipName == name) v.clip = shared, v.position = 0;
    // An empty clip has no sample to play, and a looping voice on it would make Mix wrap by a
    // length of 0.
    std::erase_if(voices_, [](const Voice& v) { return v.clip && v.clip->samples.empty(); });
    made_.notify_all();
}

void Mixer::AddClipLater(const std::string& name, std::function<AudioClip()> make) {
    Enqueue({name, std::move(make), nullptr, 0, 0});
}

void Mixer::AddClipInParts(const std::string& name, int sampleRate, size_t samples, NextPart next, bool whenPlayed) {
    if (!whenPlayed) return Enqueue({name, nullptr, std::move(next), sampleRate, samples});
    std::lock_guard lock(mutex_);
    // Marked as expected although not queued, so that Start can tell it from an unknown name and
    // release it.
    expected_[name] = true;
    unplayed_[name] = {name, nullptr, std::move(next), sampleRate, samples};
}

// The caller must hold mutex_. A name that was not held back is left alone.
void Mixer::Release(const std::string& name) {
    auto it = unplayed_.find(name);
    if (it == unplayed_.end()) return;
    toMake_.push_back(std::move(it->second));
    // WaitForClips passes a reference to the key inside this map, so name must not be read after
    // the erase.
    unplayed_.erase(it);
    if (!maker_.joinable() && !threadless_) {
        try {
            StartMaker();
        } catch (const std::system_error&) {
            threadless_ = true;
        }
    }
    made_.notify_all();
}

// A hold keeps new jobs from being taken; the maker thread still finishes the one it has begun.
void Mixer::HoldMaking(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    made_.notify_all();
}

void Mixer::Enqueue(Job job) {
    std::lock_guard lock(mutex_);
    expected_[job.name] = true;
    toMake_.push_back(std::move(job));
    if (!maker_.joinable() && !threadless_) {
        try {
            StartMaker();
        } catch (const std::system_error&) {
            threadless_ = true;  // MakeNextClip makes them
        }
    }
    made_.notify_all();
}

void Mixer::StartMaker() {
    maker_ = std::thread([this] {
        LowerThisThreadsPriority();  // sounds are made far ahead of their playing
        for (;;) {
            Job job;
            {
                std::unique_lock wait(mutex_);
                // Stopping is tested apart from the hold, so the destructor can end a maker that
                // is held.
                made_.wait(wait, [this] { return stopping_ || (!held_ && !toMake_.empty()); });
                if (stopping_) return;
                job = std::move(toMake_.front());
                toMake_.pop_front();
            }
            // Runs without the lock, so mixing is not blocked while samples are worked out.
            while (!Make(job)) {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
        }
    });
}

bool Mixer::MakeNextClip() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (!threadless_ || held_ || toMake_.empty()) return false;
        job = std::move(toMake_.front());
        toMake_.pop_front();
    }
    if (!Make(job)) {
        std::lock_guard lock(mutex_);
        toMake_.push_front(std::move(job));  // its next part on the next call
    }
    return true;
}

// False means that more parts are to come: the same job must be passed in again, as it carries the
// clip and its count.
bool Mixer::Make(Job& job) {
    if (!job.next) {
        AddClip(job.name, job.make());
        return true;
    }
    if (!job.clip) {
        // The clip at its full length, playable from the start as it is made.
        job.clip = std::make_shared<AudioClip>(AudioClip{job.rate, std::vector<float>(job.samples, 0.0f)});
        job.made = std::make_shared<std::atomic<size_t>>(0);
        // Clip and count are published under one lock, so a voice that takes the unfinished clip
        // also gets its limit.
        std::lock_guard lock(mutex_);
        inParts_[job.name] = job.made;
        clips_[job.name] = job.clip;
        for (auto& v : voices_)
            if (!v.clip && v.clipName == job.name) v.clip = job.clip, v.made = job.made, v.position = 0;
    }
    // The part function reports the total made so far, not the size of its part.
    const size_t made = std::min(job.next(*job.clip), job.samples);
    // Pairs with the acquire load in Mix: whoever sees this count also sees the samples written
    // before it.
    job.made->store(made, std::memory_order_release);
    if (made < job.samples) return false;
    std::lock_guard lock(mutex_);
    inParts_.erase(job.name);
    expected_.erase(job.name);
    std::erase_if(voices_, [](const Voice& v) { return v.clip && v.clip->samples.empty(); });
    made_.notify_all();
    return true;
}

void Mixer::WaitForClips() {
    {
        std::lock_guard lock(mutex_);
        // Lifted first, since under a hold no job is taken and the wait below would not end.
        held_ = false;
        while (!unplayed_.empty()) Release(unplayed_.begin()->first);
    }
    made_.notify_all();
    // Does all the jobs here when there is no maker thread; otherwise it returns false at once.
    while (MakeNextClip()) {
    }
    std::unique_lock wait(mutex_);
    made_.wait(wait, [this] { return expected_.empty() || stopping_; });
}

std::shared_ptr<const AudioClip> Mixer::FindClip(const std::string& name) const {
    std::lock_guard lock(mutex_);
    // An unfinished clip is already in clips_ but is not handed out until its last part is made.
    if (inParts_.count(name)) return nullptr;
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void Mixer::SetGroupLevel(const std::string& group, float decibels) {
    std::lock_guard lock(mutex_);
    levels_[group] = decibels;
}

float Mixer::GroupLevel(const std::string& group) const {
    std::lock_guard lock(mutex_);
    auto it = levels_.find(group);
    return it == levels_.end() ? 0.0f : it->second;
}

// Takes no lock, as Mix calls it with mutex_ held. A group without a level gets 1, the same as 0
// dB.
float Mixer::GainOf(const std::string& group) const {
    auto it = levels_.find(group);
    return it == levels_.end() ? 1.0f : DecibelsToGain(it->second);
}

bool Mixer::Start(uint64_t key, const std::string& clip, const std::string& group, float volume, float pitch, bool loop) {
    std::lock_guard lock(mutex_);
    // Leaves one voice per nonzero key. The old voice ends even if the new clip turns out to be
    // unknown.
    if (key) std::erase_if(voices_, [&](const Voice& v) { return v.key == key; });
    auto it = clips_.find(clip);
    std::shared_ptr<const AudioClip> c = it == clips_.end() ? nullptr : it->second;
    if (!c && expected_.count(clip)) {
        Release(clip);
        voices_.push_back({key, nullptr, clip, group, volume, pitch, loop});  // starts when the clip is made
        return true;
    }
    if (!c || c->samples.empty()) return false;
    auto parts = inParts_.find(clip);
    voices_.push_back({key, std::move(c), clip, group, volume, pitch, loop, 0,
                       parts == inParts_.end() ? nullptr : parts->second});
    return true;
}

void Mixer::Change(uint64_t key, float volume, float pitch) {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (v.key == key) v.volume = volume, v.pitch = pitch;
}

void Mixer::Stop(uint64_t key) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.key == key; });
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

bool Mixer::IsPlaying(uint64_t key) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.key == key; });
}

int Mixer::voiceCount() const {
    std::lock_guard lock(mutex_);
    return int(voices_.size());
}

void Mixer::Mix(float* out, int frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        if (!v.clip) continue;
        const auto& s = v.clip->samples;
        const double n = double(s.size());
        // A clip still being made plays up to the sample before the last one made (the one after it is read
        // too), and goes on from there once more is made.
        const size_t made = v.made ? v.made->load(std::memory_order_acquire) : s.size();
        // With 400 of 1000 samples made the edge is 399: position 398.5 blends samples 398 and
        // 399, while 399 would need sample 400.
        const double edge = made < s.size() ? double(made) - 1 : n;
        // Clip samples per output frame: 22050 Hz at pitch 2 into 44100 Hz gives 1. The floor of
        // 0.01 keeps a voice moving forward at zero or negative pitch.
        const double step = double(std::max(0.01f, v.pitch)) * v.clip->sampleRate / rate_;
        const float gain = v.volume * GainOf(v.group);
        for (int i = 0; i < frames; ++i) {
            if (v.position >= edge && edge < n) break;
            if (v.position >= n) {
                if (!v.loop) break;
                // Keeps the fraction, so the loop does not drift: at length 100, position 100.4
                // becomes 0.4.
                v.position = std::fmod(v.position, n);
            }
            const size_t k = size_t(v.position);
            const float frac = float(v.position - double(k));
            // The last sample blends into the first when looping, otherwise into silence.
            const float next = k + 1 < s.size() ? s[k + 1] : (v.loop ? s[0] : 0.0f);
            const float sample = (s[k] + (next - s[k]) * frac) * gain;
            out[2 * i] += sample;
            out[2 * i + 1] += sample;
            v.position += step;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.clip && !v.loop && v.position >= double(v.clip->samples.size()); });
    // Limits the sum, not each voice: two voices at 0.8 add up to 1.6 and come out as 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace platform::audio
