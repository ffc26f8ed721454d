#include "services/ads_manager.h"

namespace pizzeria {

void AdsManager::Raise(std::vector<Callback>& list) {
    auto calls = std::move(list);
    list.clear();
    for (auto& c : calls)
        if (c) c();
}

void AdsManager::Awake() {
    if (Instance && Instance.get() != this) {
        Destroy(&gameObject());
        return;
    }
    InitializeAds();
    Instance = this;
    nextAdTime = 40;
    GameSeams::ads = this;
    gameObject().transform().SetParent(nullptr);
    DontDestroyOnLoad(&gameObject());
}

void AdsManager::OnDestroy() {
    onRewardEvent.clear();
    onInterstitialEvent.clear();
    onRewardMissedEvent.clear();
    if (Instance.get() != this) return;
    net::AdSdk::Current().Forget(this);
    if (GameSeams::ads == this) GameSeams::ads = nullptr;
}

void AdsManager::InitializeAds() {
    interestialAdID = androidinterestialAdID;
    rewardAdID = androidRewardAdID;
    _gameId = _androidGameId;
    net::AdSdk::Current().Initialize(_gameId, _testMode, this);
}

void AdsManager::LoadAd() {
    Load(interestialAdID);
    Load(rewardAdID);
}

// A placement already being loaded is not asked for again, so the loads in flight never pile up however many
// shows and failures come in.
void AdsManager::Load(const std::string& placement) {
    if (!loading_.insert(placement).second) return;
    net::AdSdk::Current().Load(placement, this);
}

void AdsManager::ShowInterstitialAd(Callback magicShowAd) {
    onInterstitialEvent.clear();
    if (Time::time() - lastInterestialAd > nextAdTime) {
        if (magicShowAd) onInterstitialEvent.push_back(std::move(magicShowAd));
        nextAdTime = Random::Range(minAdEach, maxAdEach);
        lastInterestialAd = Time::time();
        net::AdSdk::Current().Show(interestialAdID, this);
    } else if (magicShowAd) {
        magicShowAd();
    }
}

void AdsManager::ShowRewardedAd(Callback magicGiveReward, Callback missed) {
    onRewardEvent.clear();
    onRewardEvent.push_back(std::move(magicGiveReward));
    onRewardMissedEvent.clear();
    if (missed) onRewardMissedEvent.push_back(std::move(missed));
    net::AdSdk::Current().Show(rewardAdID, this);
}

void AdsManager::OnInitializationComplete() { LoadAd(); }
void AdsManager::OnInitializationFailed(net::AdsInitializationError, const std::string&) {}
void AdsManager::OnAdLoaded(const std::string& placement) { loading_.erase(placement); }
void AdsManager::OnAdShowStart(const std::string&) {}
void AdsManager::OnAdShowClick(const std::string&) {}

void AdsManager::OnAdShowComplete(const std::string& placement, net::AdsShowCompletionState state) {
    if (placement == rewardAdID && state == net::AdsShowCompletionState::Completed) {
        onRewardMissedEvent.clear();
        Raise(onRewardEvent);
        Load(rewardAdID);
        LoadAd();
        return;
    }
    if (placement == rewardAdID) {
        Raise(onRewardMissedEvent);  // the reward stays ungranted; the game comes back to life
    } else if (placement == interestialAdID) {
        Raise(onInterstitialEvent);
    }
    LoadAd();
}

void AdsManager::OnAdFailedToLoad(const std::string& placement, net::AdsLoadError, const std::string&) {
    loading_.erase(placement);
    Raise(onInterstitialEvent);
    // Only the placement that failed is asked for again: reloading both on every failure would double the
    // loads in flight with each round of failures.
    Load(placement);
}

void AdsManager::OnAdShowFailure(const std::string& placement, net::AdsShowError, const std::string&) {
    Raise(onInterstitialEvent);
    if (placement == rewardAdID) Raise(onRewardMissedEvent);
    LoadAd();
}

}  // namespace pizzeria
