#pragma once
#include <functional>
#include <string>
#include <map>
#include <set>
#include <vector>

#include "frame/engine.h"
#include "frame/game_seams.h"
#include "platform/net/ad_sdk.h"

namespace pizzeria {

using Callback = std::function<void()>;

// The one object between the game and the advertising SDK: keeps both placements loaded, shows them on request,
// spaces interstitials, and turns the SDK's outcomes into the requester's continuation.
class AdsManager : public Component,
                   public IAdService,
                   public net::IAdsInitializationListener,
                   public net::IAdsLoadListener,
                   public net::IAdsShowListener {
public:
    static inline Ref<AdsManager> Instance;
    std::vector<Callback> onRewardEvent;
    std::vector<Callback> onInterstitialEvent;
    // Continuation of a rewarded ad that ended without the reward (skipped, unknown, failed to show).
    std::vector<Callback> onRewardMissedEvent;

    static constexpr bool _testMode = false;
    static inline std::string _androidGameId = "pizzeria-desktop";  // the ad network's game id (a setting)
    static inline std::string _iOSGameId = "pizzeria-ios";
    std::string _gameId;
    static inline const std::string androidinterestialAdID = "Interstitial_Android";
    static inline const std::string iosInterestialAdID = "Interstitial_iOS";
    std::string interestialAdID;
    static inline const std::string androidRewardAdID = "Rewarded_Android";
    static inline const std::string iosAdRewardAdID = "Rewarded_iOS";
    std::string rewardAdID;
    static inline float lastInterestialAd = 0;  // game clock of the last interstitial request
    static inline float nextAdTime = 40;        // spacing that must pass after it
    static constexpr float minAdEach = 70;
    static constexpr float maxAdEach = 120;

    void Awake() override;
    void OnDestroy() override;

    void ShowRewardedAd(Callback magicGiveReward, Callback missed = {});
    void ShowInterstitialAd(Callback magicShowAd) override;
    void InitializeAds();
    void LoadAd();

    void OnInitializationComplete() override;
    void OnInitializationFailed(net::AdsInitializationError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placement) override;
    void OnAdFailedToLoad(const std::string& placement, net::AdsLoadError error, const std::string& message) override;
    void OnAdShowFailure(const std::string& placement, net::AdsShowError error, const std::string& message) override;
    void OnAdShowStart(const std::string& placement) override;
    void OnAdShowClick(const std::string& placement) override;
    void OnAdShowComplete(const std::string& placement, net::AdsShowCompletionState state) override;

    // Start-of-run values of the spacing (a new run of the application).
    static void ResetSpacing() {
        lastInterestialAd = 0;
        nextAdTime = 40;
    }

    // An interstitial that is due but waits for the pointer to be released (a gesture under way).
    bool interstitialHeld() const { return held_; }
    // An ad owns the screen: from its request until the SDK's outcome.
    bool showing() const;

private:
    static void Raise(std::vector<Callback>& list);
    // The identity under which each placement counts as modal while it shows.
    const void* ModalOwner(const std::string& placement) const;
    void RequestShow(const std::string& placement);
    void ShowEnded(const std::string& placement);
    Sequence ShowWhenReleased();
    bool held_ = false;
    void Load(const std::string& placement);
    std::set<std::string> loading_;  // placements with a load in flight, or waiting to ask again: one at a time
    // Seconds a placement waits before it is asked for again after a failed load; doubled by each failure in a
    // row (as the ad networks' own clients do), back to the first once a load succeeds.
    static constexpr float firstRetrySeconds = 1, longestRetrySeconds = 64;
    std::map<std::string, float> retryAfter_;

public:
    float retryDelay(const std::string& placement) const;
};

}  // namespace pizzeria
