#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/net/ad_sdk.h"
#include "platform/object.h"

namespace platform {
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace platform::net {

// What one house ad says: a big title, an optional headline under it and a few lines of text.
struct HouseAdCard {
    std::string title, headline, text;
};

struct HouseAdSettings {
    double interstitialCloseAfter = 5;  // real seconds before the close button appears
    double rewardedLength = 15;         // real seconds of the rewarded countdown
    std::string rewardedPlacement = "Rewarded_Android";
    // The card of the n-th ad shown (counting from 0); the game supplies its own tips. Without it the card
    // only asks for the rewarded ad to be watched to the end.
    std::function<HouseAdCard(bool rewarded, int n)> card;
    // The ad's own words (its tag, Skip, the countdowns) in the player's language: a key and the English;
    // "{n}" stands for a number of seconds.
    std::function<std::string(const std::string& key, const std::string& english)> text;
};

// The desktop advertising SDK: house ads drawn inside the game window as a full-screen overlay of interface
// objects. An interstitial can be closed after a few seconds; a rewarded ad counts down and completes, or is
// skipped. Loads always succeed. Timing runs on real time, so a paused game does not stop the countdown.
class HouseAdSdk : public AdSdk {
public:
    explicit HouseAdSdk(HouseAdSettings settings = {}) : settings_(std::move(settings)) {}
    ~HouseAdSdk() override;

    void Initialize(const std::string& gameId, bool testMode, IAdsInitializationListener* listener) override;
    void Load(const std::string& placement, IAdsLoadListener* listener) override;
    void Show(const std::string& placement, IAdsShowListener* listener) override;
    void Poll() override;
    void Forget(const void* listener) override;

    // The overlay while an ad shows (tests and the screenshot tool press its buttons through these).
    GameObject* overlay() const { return overlay_.get(); }
    void PressClose();
    void PressSkip();
    // Shrinks the ad's card to the interface's size (once the window or the picture has set it).
    void FitToScreen();

private:
    void Finish(AdsShowCompletionState state);
    void BuildOverlay(bool rewarded);
    void Queue(const void* listener, std::function<void()> call);
    std::string Say(const std::string& key, const std::string& english, int seconds = 0) const;
    // Writes the countdown's line for `seconds` left (none at 0), only when the second shown changes.
    void ShowCountdown(int seconds);

    HouseAdSettings settings_;
    struct Answer {
        const void* listener;
        std::function<void()> call;
    };
    std::vector<Answer> answers_;
    Ref<GameObject> overlay_;
    Ref<GameObject> card_;
    Ref<GameObject> closeButton_;
    Ref<Text> countdown_;
    Ref<Image> progress_;  // the rewarded countdown as a filling bar
    std::string showing_;
    IAdsShowListener* showListener_ = nullptr;
    bool rewarded_ = false;
    double shownAt_ = -1;
    int shownCount_ = 0;
    int countdownSeconds_ = -1;  // the seconds the countdown shows; -1 before its first line
};

}  // namespace platform::net
