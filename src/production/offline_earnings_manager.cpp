#include "production/offline_earnings_manager.h"

#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "frame/price_text.h"
#include "platform/date_time.h"
#include "production/elevator.h"
#include "production/kitchen.h"

namespace pizzeria {

void OfflineEarningsManager::MyAwake() { Instance = this; }

void OfflineEarningsManager::UnlockKitchenBoss() {
    kitckenBossUnlocked = true;
    if (elevatorBossUnlocked && deliveryBossUnlocked) UnlockOfflineEarnings();
}

void OfflineEarningsManager::UnlockElevatorBoss() {
    elevatorBossUnlocked = true;
    if (kitckenBossUnlocked && deliveryBossUnlocked) UnlockOfflineEarnings();
}

void OfflineEarningsManager::UnlockDeliveryBoss() {
    deliveryBossUnlocked = true;
    if (kitckenBossUnlocked && elevatorBossUnlocked) UnlockOfflineEarnings();
}

double OfflineEarningsManager::Rate() {
    double rate = 0;
    if (Elevator::Self)
        for (Kitchen* k : Elevator::Self->kitchens) rate += k->GetEarningsPerSecond();
    return rate;
}

void OfflineEarningsManager::ShowRate(double rate) {
    SetText(offEarnigsPerSecond, "$" + PriceText::GetStringPrice(rate) + "/s");
}

void OfflineEarningsManager::UnlockOfflineEarnings() {
    isUnlocked = true;
    SetShown(offEarningsBoxObj, true);
    ShowRate(Rate());
}

void OfflineEarningsManager::UpdateOfflineEarnings() { ShowRate(Rate()); }

std::string OfflineEarningsManager::TimeAwayText(long long ticks) {
    const long long seconds = ticks / DateTime::TicksPerSecond;
    return std::to_string(seconds / 3600) + " <SIZE=28>HR</size> " + std::to_string(seconds / 60 % 60) +
           " <SIZE=28>MIN</size> " + std::to_string(seconds % 60) + " <SIZE=28>SEC</size>";
}

void OfflineEarningsManager::ShowOfflineEarnings() {
    if (isOpen || !isUnlocked) return;
    // The box shows the live rate from the first frame: the managers report while their floors load, before
    // every floor is served, so the rate they saw may be short (a floor's manager reports before its floor
    // is added to the elevator's list).
    UpdateOfflineEarnings();
    isOpen = true;
    const std::string stamp = PlayerPrefs::GetString(LAST_ONLINE_KEY, "");
    // Nothing to pay: no stamp (already paid, or never written), a stamp that cannot be read, or one in the
    // future (the device clock was set back). The window stays closed and later returns are measured again.
    if (stamp.empty()) {
        isOpen = false;
        return;
    }
    const auto since = DateTime::ParseGeneralText(stamp);
    const DateTime now = DateTime::Now();
    // A stamp that is no date, or one from before the game could have stamped it (year 1 is what a zeroed
    // clock reads), is a damaged value: kept aside like the others, and the clock writes a new one.
    static const DateTime earliest = DateTime::ParseIso("2000-01-01T00:00:00").value_or(DateTime{});
    if (!since || since->ticks < earliest.ticks) {
        KeepUnreadableAside(LAST_ONLINE_KEY, stamp, "not a time the game stamps");
        PlayerPrefs::SetString(LAST_ONLINE_KEY, "");
        isOpen = false;
        return;
    }
    if (now.ticks < since->ticks) {
        Log::Warning("offline earnings: the last-online stamp '" + stamp + "' is in the future; nothing paid");
        PlayerPrefs::SetString(LAST_ONLINE_KEY, "");
        isOpen = false;
        return;
    }
    const long long span = now.ticks - since->ticks;
    offlineEarnings = Rate();
    ShowRate(offlineEarnings);
    offlineEarnings = offlineEarnings * (double(span) / DateTime::TicksPerSecond);
    SetText(offlineTimeText, TimeAwayText(span));
    SetText(earnedOfflineText, "$" + PriceText::GetStringPrice(offlineEarnings));
    if (offEarningsWindowAnim) offEarningsWindowAnim->SetTrigger("Open");
    PlayerPrefs::SetString(LAST_ONLINE_KEY, "");  // not flushed: the same absence is never paid twice
}

void OfflineEarningsManager::ClaimButton() {
    if (offEarningsWindowAnim) offEarningsWindowAnim->SetTrigger("Close");
    PlayerSave::AddMoney(offlineEarnings);
    isOpen = false;
    offlineEarnings = 0;
    GameSeams::StartTimeSequence();
}

}  // namespace pizzeria
