#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "frame/engine.h"
#include "frame/lifecycle.h"
#include "platform/http.h"
#include "production/game_seams.h"

namespace pizzeria {

// The game scene's central object: first-play mark, the per-second clock (play-time report and the
// "LastOnline" stamp), pause and resume on focus, the interstitial cadence, scene changes and the price text.
class GameManager : public Component, public IAwakable, public ITimeSequence {
public:
    static constexpr double waitSecSeconds = 1;  // the per-second wait, in real seconds
    static inline const std::string SHOW_AD_NAME = "ShowAd";
    static inline const std::string Platform = "Android";
    static inline const std::array<std::string, 5> units{"", "K", "M", "B", "T"};
    static constexpr int charA = 97;
    static inline Ref<GameManager> Instance;
    // Where the remote configuration lives (a setting of the game).
    static inline std::string configurationHost = "http://127.0.0.1:8787";

    float AD_INTERESTIAL_EACH = 200;
    bool dontDestroyOnLoad = false;
    SequenceHandle secondElapsedSequence;
    bool appRatingAlreadyShowed = false;

    void MyAwake() override;
    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;

    void StartTimeSequence() override;
    void OnDestroy() override;
    void StopTimeSequence();
    void ReloadScene();
    void ReturnToMenuAndSignUp();

    // The display text of an amount: cut (not rounded) to two decimals in thousands-steps with a unit.
    static std::string GetStringPrice(double value);
    // The interstitial interval in a remote answer, or nothing when the body is not a usable number.
    static std::optional<float> ParseInterval(const std::string& body);

private:
    void ShowAd();
    void ScheduleAds(float firstDelay);
    void StampLastOnline();
    Sequence SecondElapsed();
    Sequence FetchAdInterval();
};

// Set by the game scene to ask the menu to open the account window on arrival; memory only.
struct DataBetweenScene {
    static inline bool OpenAccountWindow = false;
};

}  // namespace pizzeria
