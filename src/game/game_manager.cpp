#include "game/game_manager.h"

#include <cmath>
#include <cstdlib>

#include "economy/player_save.h"
#include "economy/statistics.h"
#include "frame/update_manager.h"
#include "production/offline_earnings_manager.h"

namespace pizzeria {

void GameManager::MyAwake() {
    if (!ClaimInstance(Instance, this, dontDestroyOnLoad)) return;
    GameSeams::timeSequence = this;
    gameObject().SetActive(true);
    PlayerSave::LoadSave();
    StartCoroutine(FetchAdInterval());
}

void GameManager::Start() {
    if (Instance.get() != this) return;
    Statistics::ForgetIncome();
    secondElapsedSequence = StartCoroutine(SecondElapsed());
    ScheduleAds(120);
}

void GameManager::ScheduleAds(float firstDelay) {
    InvokeRepeating(SHOW_AD_NAME, firstDelay, AD_INTERESTIAL_EACH, [this] { ShowAd(); });
}

void GameManager::StampLastOnline() { PlayerPrefs::SetString("LastOnline", DateTime::Now().ToGeneralText()); }

Sequence GameManager::SecondElapsed() {
    for (;;) {
        co_await WaitRealSeconds(waitSecSeconds);
        GameSeams::SendTTPData();
        StampLastOnline();  // not flushed: the store writes it with the next save or at the end
        if (!paused_ && world().hasFocus()) Statistics::PlaySecond();  // not flushed either
    }
}

std::optional<float> GameManager::ParseInterval(const std::string& body) {
    const char* begin = body.c_str();
    char* end = nullptr;
    const float v = std::strtof(begin, &end);
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\n' || *end == '\r' || *end == '\t') ++end;
    if (*end != '\0') return std::nullopt;
    // A zero, negative or endless interval would fire the ad call every frame or never; it counts as no number.
    if (!std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

Sequence GameManager::FetchAdInterval() {
    auto request = HttpClient::Current().Get(configurationHost + "/RemoteConfig/Tovarro/adsEach");
    co_await WaitFor(request);
    if (request->succeeded) AD_INTERESTIAL_EACH = ParseInterval(request->body).value_or(200.0f);
}

void GameManager::OnApplicationFocus(bool hasFocus) {
    if (Instance.get() != this) return;
    if (!hasFocus) {
        GameSeams::SendTTPData();
        StampLastOnline();
        GameSeams::Mute();
        if (UpdateManager::Instance) UpdateManager::Instance->SetEnabled(false);
        StopTimeSequence();
        CancelInvoke(SHOW_AD_NAME);
    } else {
        GameSeams::Unmute();
        auto* offline = OfflineEarningsManager::Instance.get();
        if (offline) offline->ShowOfflineEarnings();
        // The clock waits for the claim only when there is a window to claim; otherwise (earnings locked, no
        // stamp, an unreadable or future one) it goes on at once, or "LastOnline" would stop being written.
        if (!offline || !offline->isOpen) StartTimeSequence();
        if (paused_) return;  // the pause card still stands: the game waits for its resume
        if (UpdateManager::Instance) UpdateManager::Instance->SetEnabled(true);
        ScheduleAds(40);
    }
}

void GameManager::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    GameSeams::HoldPlayTimeForPause(paused);
    if (paused) {
        if (UpdateManager::Instance) UpdateManager::Instance->SetEnabled(false);
        CancelInvoke(SHOW_AD_NAME);
    } else if (world().hasFocus()) {  // without the focus, its return sets the game going
        if (UpdateManager::Instance) UpdateManager::Instance->SetEnabled(true);
        ScheduleAds(40);
    }
}

void GameManager::StartTimeSequence() {
    if (secondElapsedSequence) StartCoroutine(secondElapsedSequence);
}

void GameManager::OnDestroy() {
    if (paused_) GameSeams::HoldPlayTimeForPause(false);  // the pause ends with the game scene
    GameSeams::Release(GameSeams::timeSequence, this);
}

void GameManager::StopTimeSequence() {
    if (secondElapsedSequence) StopCoroutine(secondElapsedSequence);
}

void GameManager::ShowAd() {
    if (!PlayerSave::IsFirstPlay || appRatingAlreadyShowed) {
        GameSeams::ShowInterstitialAd();
    } else {
        appRatingAlreadyShowed = true;
        GameSeams::ShowRatingPopUp();
    }
}

void GameManager::ReloadScene() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

void GameManager::ReturnToMenu() {
    OnApplicationFocus(false);
    SceneManager::LoadScene("MainMenuScene");
}

void GameManager::ReturnToMenuAndSignUp() {
    DataBetweenScene::OpenAccountWindow = true;
    SceneManager::LoadScene("MainMenuScene");
}

}  // namespace pizzeria
