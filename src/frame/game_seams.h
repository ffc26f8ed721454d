#pragma once
#include <functional>
#include <string>

namespace pizzeria {

struct KitchenStats;
class Kitchen;

// The calls of the game scene that cross from one subsystem into another one above it or beside it: sound,
// ads, rating, play-time reports, accounts, the interface windows, the hints, the game manager's clock and the
// device language. Each is a small interface that its owner implements and installs in the one registry
// below; while a seam is unset its call does nothing (or answers a default) and leaves one debug line.

struct ISoundService {
    virtual ~ISoundService() = default;
    virtual void Mute() = 0;
    virtual void Unmute() = 0;
    virtual void ClickSFX() = 0;
    virtual void PlaySellPizzaSFX() = 0;
    // One effect clip once, at a pitch within `pitchSpread` of 1; a service without effects ignores it.
    virtual void PlayEffect(const std::string& /*clip*/, float /*pitchSpread*/) {}
};
struct IAdService {
    virtual ~IAdService() = default;
    virtual void ShowInterstitialAd(std::function<void()> magicShowAd) = 0;
};
struct IRatingService {
    virtual ~IRatingService() = default;
    virtual void ShowRatingPopUp() = 0;
};
struct IPlayTimeService {
    virtual ~IPlayTimeService() = default;
    virtual void SendTTPData() = 0;
    virtual void HoldForPause(bool /*paused*/) {}  // time under the pause card is not play time
};
struct IAccountService {
    virtual ~IAccountService() = default;
    virtual bool IsLogged() = 0;
};
// The dialog in which a manager is hired; confirming runs pOnClickAction.
struct IHiringWindow {
    virtual ~IHiringWindow() = default;
    virtual void Open(const std::string& pRole, const std::string& pDescription, double hiringPrice,
                      std::function<void()> pOnClickAction) = 0;
};
// The kitchen level-up window, opened by a floor's level-up button with a copy of the floor's record.
struct IKitchenLevelUpWindow {
    virtual ~IKitchenLevelUpWindow() = default;
    virtual void OpenKitchenLevelUp(const KitchenStats& pCurrStats, Kitchen* pKitcken) = 0;
};
// Every level-up and hiring hint of the scene, re-evaluated in one call (the HUD).
struct ILevelUpHints {
    virtual ~ILevelUpHints() = default;
    virtual void CheckLevelUpArrow() = 0;
};
// The game manager's per-second clock, resumed by the offline-earnings claim.
struct ITimeSequence {
    virtual ~ITimeSequence() = default;
    virtual void StartTimeSequence() = 0;
};
// The device's system language as the platform numbers it.
struct ISystemLanguage {
    virtual ~ISystemLanguage() = default;
    virtual int SystemLanguage() = 0;
};

// The texts the game composes as it plays ("LEVEL" over a floor's number), in the language in force.
struct ITextTable {
    virtual ~ITextTable() = default;
    virtual std::string Text(const std::string& key, const std::string& english) = 0;
};

// Language codes of the system languages the game knows.
enum LanguageCode : int { Dutch = 9, English = 10, French = 14, German = 15, Italian = 21, Spanish = 34 };

class GameSeams {
public:
    static inline ISoundService* sound = nullptr;
    static inline IAdService* ads = nullptr;
    static inline IRatingService* rating = nullptr;
    static inline IPlayTimeService* playTime = nullptr;
    static inline IAccountService* accounts = nullptr;
    static inline IHiringWindow* hiringWindow = nullptr;
    static inline IKitchenLevelUpWindow* kitchenLevelUpWindow = nullptr;
    static inline ILevelUpHints* levelUpHints = nullptr;
    static inline ITimeSequence* timeSequence = nullptr;
    static inline ISystemLanguage* systemLanguage = nullptr;
    static inline ITextTable* texts = nullptr;

    static void Mute();
    static void Unmute();
    static void ClickSFX();
    static void PlaySellPizzaSFX();
    // One effect at a pitch drawn within `pitchSpread` of 1, so that sounds that come often do not drill.
    static void PlayEffect(const std::string& clip, float pitchSpread = 0);
    // Without an ad service the continuation runs at once, as when no interstitial is due.
    static void ShowInterstitialAd(std::function<void()> then = {});
    static void ShowRatingPopUp();
    static void SendTTPData();
    static void HoldPlayTimeForPause(bool paused);
    static bool IsLogged();  // false without an account service
    static void OpenHiringWindow(const std::string& pRole, const std::string& pDescription, double hiringPrice,
                                 std::function<void()> pOnClickAction);
    static void OpenKitchenLevelUp(const KitchenStats& pCurrStats, Kitchen* pKitcken);
    static void CheckLevelUpArrow();
    static void StartTimeSequence();
    static int SystemLanguage();  // English when unset
    static std::string Text(const std::string& key, const std::string& english);  // the English when unset

    // Unsets `seam` if it still points at `owner` (an owner going away leaves another owner's seam alone).
    template <class I, class T>
    static void Release(I*& seam, T* owner) {
        if (seam == static_cast<I*>(owner)) seam = nullptr;
    }
    static void Reset();  // every seam unset
};

}  // namespace pizzeria
