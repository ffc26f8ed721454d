#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "frame/engine.h"
#include "frame/game_seams.h"
#include "frame/game_settings.h"
#include "frame/lifecycle.h"
#include "frame/price_text.h"
#include "platform/http.h"

namespace pizzeria {

// The game scene's central object: first-play mark, the per-second clock (play-time report and the
// "LastOnline" stamp), pause and resume on focus, the interstitial cadence, scene changes and the price text.
// It sits above the subsystems it orchestrates (the frame, offline earnings, sound, ads, rating, play-time);
// the settings and the price text it offers live below, where every folder can read them.
class GameManager : public Component, public IAwakable, public ITimeSequence {
public:
    static constexpr double waitSecSeconds = 1;  // the per-second wait, in real seconds
    static inline const std::string SHOW_AD_NAME = "ShowAd";
    static inline const std::string& Platform = GameSettings::Platform;
    static inline const std::array<std::string, 5>& units = PriceText::units;
    static constexpr int charA = PriceText::charA;
    static inline Ref<GameManager> Instance;
    static inline std::string& configurationHost = GameSettings::configurationHost;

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
    // Back to the title screen, leaving as a focus loss leaves: stamped, reported, paused.
    void ReturnToMenu();
    // The pause card: while paused the game stands still and no interstitial or rating prompt is scheduled,
    // whatever the focus does; the clock goes on. Resuming with the focus sets the game going again.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

    // The display text of an amount: cut (not rounded) to two decimals in thousands-steps with a unit.
    static std::string GetStringPrice(double value) { return PriceText::GetStringPrice(value); }
    // The interstitial interval in a remote answer, or nothing when the body is not a usable number.
    static std::optional<float> ParseInterval(const std::string& body);

private:
    bool paused_ = false;
    void ShowAd();
    void ScheduleAds(float firstDelay);
    void StampLastOnline();
    Sequence SecondElapsed();
    Sequence FetchAdInterval();
};

}  // namespace pizzeria
