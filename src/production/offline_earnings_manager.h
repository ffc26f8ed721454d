#pragma once
#include <string>

#include "frame/engine.h"
#include "frame/lifecycle.h"

namespace pizzeria {

// Pays for time away once a floor's, the elevator's and the delivery's managers are hired: a tenth of one
// chef's ideal output on every floor with a hired manager, per second away.
class OfflineEarningsManager : public Component, public IAwakable {
public:
    static constexpr const char* LAST_ONLINE_KEY = "LastOnline";

    static inline Ref<OfflineEarningsManager> Instance;
    GameObject* offEarningsBoxObj = nullptr;
    Text* offEarnigsPerSecond = nullptr;
    Animator* offEarningsWindowAnim = nullptr;
    Text* offlineTimeText = nullptr;
    Text* earnedOfflineText = nullptr;
    bool elevatorBossUnlocked = false;
    bool deliveryBossUnlocked = false;
    bool kitckenBossUnlocked = false;
    bool isUnlocked = false;
    double offlineEarnings = 0;
    bool isOpen = false;

    void MyAwake() override;
    void UnlockKitchenBoss();
    void UnlockElevatorBoss();
    void UnlockDeliveryBoss();
    void UnlockOfflineEarnings();
    void UpdateOfflineEarnings();
    void ShowOfflineEarnings();
    void ClaimButton();

    // The rate: the sum of every bought floor's earnings per second.
    static double Rate();
    // "H <SIZE=28>HR</size> M <SIZE=28>MIN</size> S <SIZE=28>SEC</size>" for a span of whole ticks.
    static std::string TimeAwayText(long long ticks);

private:
    void ShowRate(double rate);
};

}  // namespace pizzeria
