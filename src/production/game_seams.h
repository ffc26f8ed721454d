#pragma once
#include <functional>
#include <string>

#include "economy/records.h"

namespace pizzeria {

class Kitchen;

// The production chain's calls into the interface and the game manager. Each seam is a small interface with
// one static pointer, filled by the game manager and the HUD when they exist; while a pointer is unset the call
// does nothing and leaves one debug line in the log.

// The dialog in which a manager is hired; confirming runs pOnClickAction.
struct IHiringWindow {
    virtual ~IHiringWindow() = default;
    virtual void Open(const std::string& pRole, const std::string& pDescription, double hiringPrice,
                      std::function<void()> pOnClickAction) = 0;
};

// The kitchen level-up window, opened by a floor's level-up button with a copy of the floor's record.
struct IKitchenLevelUpWindow {
    virtual ~IKitchenLevelUpWindow() = default;
    virtual void OpenKitchenLevelUp(KitchenStats pCurrStats, Kitchen* pKitcken) = 0;
};

// The game manager's per-second clock, resumed by the offline-earnings claim.
struct ITimeSequence {
    virtual ~ITimeSequence() = default;
    virtual void StartTimeSequence() = 0;
};

// The sale sound of a delivery.
struct ISellPizzaSound {
    virtual ~ISellPizzaSound() = default;
    virtual void PlaySellPizzaSFX() = 0;
};

// The device's system language as the platform numbers it.
struct ISystemLanguage {
    virtual ~ISystemLanguage() = default;
    virtual int SystemLanguage() = 0;
};

// Language codes of the system languages the game knows.
enum LanguageCode : int { Dutch = 9, English = 10, French = 14, German = 15, Italian = 21, Spanish = 34 };

class GameSeams {
public:
    static inline IHiringWindow* hiringWindow = nullptr;
    static inline IKitchenLevelUpWindow* kitchenLevelUpWindow = nullptr;
    static inline ITimeSequence* timeSequence = nullptr;
    static inline ISellPizzaSound* sellPizzaSound = nullptr;
    static inline ISystemLanguage* systemLanguage = nullptr;

    static void OpenHiringWindow(const std::string& pRole, const std::string& pDescription, double hiringPrice,
                                 std::function<void()> pOnClickAction);
    static void OpenKitchenLevelUp(const KitchenStats& pCurrStats, Kitchen* pKitcken);
    // Re-evaluates every level-up and hiring hint of the scene (the HUD's CheckLevelUpArrow, reached through
    // the wallet's view).
    static void CheckLevelUpArrow();
    static void StartTimeSequence();
    static void PlaySellPizzaSFX();
    static int SystemLanguage();  // English when unset

    static void Reset();  // every seam unset
};

}  // namespace pizzeria
