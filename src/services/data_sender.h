#pragma once
#include <string>

#include "frame/engine.h"
#include "frame/game_seams.h"

namespace pizzeria {

// Reports play time to the play-time web form about every two minutes of play.
class DataSender : public Component, public IPlayTimeService {
public:
    static inline Ref<DataSender> Instance;
    static inline std::string timeToPlayFormLink;  // a setting
    static inline const std::string TIME_TO_PLAY_ENTRY = "entry.627325435";
    static inline const std::string ID_TIME_TO_PLAY_ENTRY = "entry.129578141";
    static inline const std::string PLATFORM_ENTRY = "entry.1467784397";
    static inline const std::string LANG_ENTRY = "entry.1004368809";
    float startTime = 0;  // on the play clock
    bool isSending = false;
    // The device's system language by its platform name; set where the services are installed.
    static inline std::string systemLanguage = "English";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void SendTTPData() override;
    void HoldForPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;

    // The game clock without the time spent unfocused or under the pause card: the time actually played.
    double PlayClock() const;

    // Minutes with two decimals and a full stop, whatever the locale.
    static std::string FormatMinutes(float minutes);

private:
    Sequence SendTTP();
    void Hold(unsigned reason, bool on);

    static constexpr unsigned kUnfocused = 1, kPaused = 2;
    unsigned holds_ = 0;  // the reasons the play clock stands still
    double heldSince_ = 0, heldTotal_ = 0;
};

}  // namespace pizzeria
