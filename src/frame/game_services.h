#pragma once
#include <functional>
#include <string>

namespace pizzeria {

// The services the game manager calls that live in other subsystems (sound, ads, rating, play-time reports,
// offline earnings). Each is an interface that its subsystem implements and installs; until one is
// installed, the call does nothing and says so at debug level.
struct ISoundService {
    virtual ~ISoundService() = default;
    virtual void Mute() = 0;
    virtual void Unmute() = 0;
    virtual void ClickSFX() = 0;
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
};
struct IAccountService {
    virtual ~IAccountService() = default;
    virtual bool IsLogged() = 0;
};
struct IOfflineEarningsService {
    virtual ~IOfflineEarningsService() = default;
    virtual void ShowOfflineEarnings() = 0;
};

struct GameServices {
    static inline ISoundService* sound = nullptr;
    static inline IAdService* ads = nullptr;
    static inline IRatingService* rating = nullptr;
    static inline IPlayTimeService* playTime = nullptr;
    static inline IOfflineEarningsService* offlineEarnings = nullptr;
    static inline IAccountService* accounts = nullptr;

    static void Mute();
    static void Unmute();
    static void ShowInterstitialAd(std::function<void()> then = {});
    static void ShowRatingPopUp();
    static void SendTTPData();
    static void ShowOfflineEarnings();
    static void ClickSFX();
    static bool IsLogged();  // false without an account service
};

}  // namespace pizzeria
