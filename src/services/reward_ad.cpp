/*
 * Stops input and per-frame updates on request, shows a rewarded ad and starts both again from
 * either of its callbacks. The reward path goes through MagicGiveReward, which resumes the game
 * before it runs the rewards.
 */
#include "services/reward_ad.h"

#include "frame/update_manager.h"
#include "toolkit/magic_input_manager.h"

namespace pizzeria {

void RewardAd::MagicShowRewardedAd(bool disapleInputAndUpdate) {
    if (disapleInputAndUpdate) {
        if (MagicInputManager::Instance) MagicInputManager::Instance->Disable();
        if (UpdateManager::Instance) UpdateManager::Instance->SetEnabled(false);
    }
    // Without an ads manager no callback would ever come, so the game is resumed at once.
    if (!AdsManager::Instance) return MagicResume();
    Ref<RewardAd> self(this);
    AdsManager::Instance->ShowRewardedAd([self] { if (self) self->MagicGiveReward(); },
                                         [self] { if (self) self->MagicResume(); });
}

void RewardAd::MagicResume() {
    if (MagicInputManager::Instance) MagicInputManager::Instance->Enable();
    if (UpdateManager::Instance) UpdateManager::Instance->SetEnabled(true);
}

void RewardAd::MagicGiveReward() {
    MagicResume();
    // The loop runs over a copy, so a callback may change rewardEvent without upsetting it.
    for (auto& c : std::vector<Callback>(rewardEvent))
        if (c) c();
}

}  // namespace pizzeria
