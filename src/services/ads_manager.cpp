#include "services/ads_manager.h"

#include <algorithm>

#include "toolkit/modal_input.h"
#include "toolkit/pointer_device.h"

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
    ModalInput::SetUp(ModalOwner(interestialAdID), false);
    ModalInput::SetUp(ModalOwner(rewardAdID), false);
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

const void* AdsManager::ModalOwner(const std::string& placement) const {
    return placement == rewardAdID ? static_cast<const void*>(&onRewardEvent) : &onInterstitialEvent;
}

// From the request until the SDK's outcome the ad owns the screen: every pointer event is its own.
void AdsManager::RequestShow(const std::string& placement) {
    ModalInput::SetUp(ModalOwner(placement), true);
    net::AdSdk::Current().Show(placement, this);
}

bool AdsManager::showing() const {
    return ModalInput::IsUp(ModalOwner(interestialAdID)) || ModalInput::IsUp(ModalOwner(rewardAdID));
}

void AdsManager::ShowEnded(const std::string& placement) { ModalInput::SetUp(ModalOwner(placement), false); }

void AdsManager::ShowInterstitialAd(Callback magicShowAd) {
    onInterstitialEvent.clear();
    if (Time::time() - lastInterestialAd > nextAdTime) {
        if (magicShowAd) onInterstitialEvent.push_back(std::move(magicShowAd));
        nextAdTime = Random::Range(minAdEach, maxAdEach);
        lastInterestialAd = Time::time();
        // An ad never lands in the middle of a gesture: a due one waits for the finger to lift.
        if (held_) return;
        if (PointerDevice::Current().pressed) {
            held_ = true;
            StartCoroutine(ShowWhenReleased());
            return;
        }
        RequestShow(interestialAdID);
    } else if (magicShowAd) {
        magicShowAd();
    }
}

Sequence AdsManager::ShowWhenReleased() {
    co_await WaitUntil([] { return !PointerDevice::Current().pressed; });
    held_ = false;
    RequestShow(interestialAdID);
}

void AdsManager::ShowRewardedAd(Callback magicGiveReward, Callback missed) {
    onRewardEvent.clear();
    onRewardEvent.push_back(std::move(magicGiveReward));
    onRewardMissedEvent.clear();
    if (missed) onRewardMissedEvent.push_back(std::move(missed));
    RequestShow(rewardAdID);
}

void AdsManager::OnInitializationComplete() { LoadAd(); }
void AdsManager::OnInitializationFailed(net::AdsInitializationError, const std::string&) {}
void AdsManager::OnAdLoaded(const std::string& placement) {
    loading_.erase(placement);
    retryAfter_.erase(placement);
}

float AdsManager::retryDelay(const std::string& placement) const {
    auto it = retryAfter_.find(placement);
    return it == retryAfter_.end() ? firstRetrySeconds : it->second;
}
void AdsManager::OnAdShowStart(const std::string&) {}
void AdsManager::OnAdShowClick(const std::string&) {}

void AdsManager::OnAdShowComplete(const std::string& placement, net::AdsShowCompletionState state) {
    ShowEnded(placement);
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
    Raise(onInterstitialEvent);
    // Only the placement that failed is asked for again: reloading both on every failure would double the
    // loads in flight with each round of failures. And not at once: with no network (or no advertising at
    // all) asking every frame would cost every frame; it waits, longer after each failure in a row. Until
    // then the placement counts as loading, so shows and other failures do not ask for it sooner.
    const float wait = retryDelay(placement);
    retryAfter_[placement] = std::min(longestRetrySeconds, wait * 2);
    Invoke("RetryLoad " + placement, wait, [this, placement] {
        loading_.erase(placement);
        Load(placement);
    });
}

void AdsManager::OnAdShowFailure(const std::string& placement, net::AdsShowError, const std::string&) {
    ShowEnded(placement);
    Raise(onInterstitialEvent);
    if (placement == rewardAdID) Raise(onRewardMissedEvent);
    LoadAd();
}

}  // namespace pizzeria
