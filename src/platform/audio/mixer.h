#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    void AddClip(const std::string& name, AudioClip clip);
    // Makes a clip on a thread of the mixer's own, in the order asked, off the path of whatever is starting;
    // a voice started on it before it is ready waits, silent, and starts when it is.
    void AddClipLater(const std::string& name, std::function<AudioClip()> make);
    // A long clip made in the same order in parts from its start, so that it plays long before its end is
    // made: the clip is its full length of silence at `sampleRate`, and each call of `next` makes the next
    // part and answers how many samples from the start are made (all of them when it is done). A voice plays
    // what is made and waits, silent, at its edge. Until the whole clip is made FindClip does not see it.
    // With `whenPlayed`, nothing of it is made until a voice is started on it (or WaitForClips is called):
    // a piece no scene plays costs nothing, and the one playing is made first.
    using NextPart = std::function<size_t(AudioClip& clip)>;
    void AddClipInParts(const std::string& name, int sampleRate, size_t samples, NextPart next, bool whenPlayed = false);
    // While held, no clip is made (the window's first frame comes first); the clips asked for wait in order.
    void HoldMaking(bool held);
    // Waits until every clip asked for later is made, those waiting to be played too.
    void WaitForClips();
    // Where no thread can be started (the web page), the clips asked for later are made here instead, one (or
    // one part of one) a call, on the caller's thread; true when something was made.
    bool MakeNextClip();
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
        std::shared_ptr<const AudioClip> clip;  // null while it is being made
        std::string clipName;
        std::string group;
        float volume, pitch;
        bool loop;
        double position = 0;  // in clip samples
        std::shared_ptr<const std::atomic<size_t>> made = nullptr;  // samples made so far; none: all
    };
    // A clip to make: whole by `make`, or in parts by `next` into `clip` (made on the first part).
    struct Job {
        std::string name;
        std::function<AudioClip()> make;
        NextPart next;
        int rate = 0;
        size_t samples = 0;
        std::shared_ptr<AudioClip> clip = nullptr;
        std::shared_ptr<std::atomic<size_t>> made = nullptr;
    };
    float GainOf(const std::string& group) const;
    void StartMaker();
    void Enqueue(Job job);
    // Queues a clip that waited to be played; called with the lock held.
    void Release(const std::string& name);
    // Makes the job, or its next part; true when it is done.
    bool Make(Job& job);

    mutable std::mutex mutex_;
    int rate_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
    std::map<std::string, float> levels_;
    std::vector<Voice> voices_;

    // Clips still to make, and the thread making them.
    std::map<std::string, bool> expected_;
    std::deque<Job> toMake_;
    std::map<std::string, Job> unplayed_;  // made only once a voice plays them
    bool held_ = false;
    std::map<std::string, std::shared_ptr<std::atomic<size_t>>> inParts_;  // clips being made in parts
    std::condition_variable made_;
    bool stopping_ = false;
    bool threadless_ = false;  // the maker thread could not be started
    std::thread maker_;
};

}  // namespace platform::audio
