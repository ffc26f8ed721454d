#pragma once
#include <random>
#include <string>

#include "audio/audio_so.h"
#include "frame/engine.h"
#include "frame/game_seams.h"
#include "frame/lifecycle.h"

namespace pizzeria {

class BackgroundMusic;

// The scene's sound: the music and effects switches, the mute while in the background, the one-shots.
class AudioManager : public Component, public IAwakable, public ISoundService {
public:
    static inline Ref<AudioManager> Instance;

    AudioSource* source = nullptr;
    AudioSO* audioSettings = nullptr;
    Image* sfxIcon = nullptr;
    Image* musicIcon = nullptr;
    BackgroundMusic* bgMusic = nullptr;
    std::string clickSFX = "click", sellSFX = "sell_pizza";
    float preMuteSFX = 0, preMuteMusic = 0;

    void MyAwake() override;
    void Start() override;
    void OnDestroy() override;

    void SetOnOffMusic();
    void SetOnOffSFX();
    void Mute() override;
    void Unmute() override;
    void ClickSFX() override;
    void PlaySellPizzaSFX() override;
    // The pitch is drawn from a generator of the sound's own, so that effects leave the game's draws as they are.
    void PlayEffect(const std::string& clip, float pitchSpread) override;

private:
    std::minstd_rand pitches_{24};
    AudioSO& Settings();
    void ShowIcons(const std::string& sfx, const std::string& music);
};

}  // namespace pizzeria
