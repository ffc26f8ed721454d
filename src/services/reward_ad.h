#pragma once
#include <vector>

#include "services/ads_manager.h"

namespace pizzeria {

// On a reward button: stills the game behind a rewarded ad and grants `rewardEvent` when it was watched.
class RewardAd : public Component {
public:
    std::vector<Callback> rewardEvent;

    void MagicShowRewardedAd(bool disapleInputAndUpdate);
    void MagicGiveReward();
    // A skipped or failed rewarded ad: input and per-frame updates come back, without the reward.
    void MagicResume();
};

}  // namespace pizzeria
