/*
 * Runs the elevator's trips: up past the floors that have pizza ready, then down to deposit the
 * sum for delivery. A trip starts from a tap, a Call or the hire, and GatherTargets fixes its
 * stops at departure. targetsKitchens also serves as the direction state: while it holds floors
 * the elevator is collecting, and once empty it is on its way down. MyUpdate stops the movement at
 * a floor for the load, and AfterLoad chooses between the next floor and the descent.
 */
#include "production/elevator.h"

#include "audio/game_sounds.h"
#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "frame/price_text.h"
#include "frame/timed_actions.h"
#include "frame/update_manager.h"
#include "production/kitchen.h"
#include "production/pizza_for_delivery.h"

namespace pizzeria {

void Elevator::InitMe(const ElevatorManagerStats& pStats) {
    Self = this;
    currStats = pStats;
}

void Elevator::AddKitchen(Kitchen* pKitchen) {
    // Lowest floor first, also when a floor below the newest is bought later (a floor sold again after a
    // damaged save).
    auto at = kitchens.end();
    while (at != kitchens.begin() && (*(at - 1))->kitchenIndex > pKitchen->kitchenIndex) --at;
    // With floors 0, 1 and 3 listed, floor 2 steps back past 3 and goes in before it. The order
    // matters because a trip takes its stops from this list and MyUpdate detects arrival only from
    // below.
    kitchens.insert(at, pKitchen);
}

// Appends without clearing, so the list must be empty when a trip begins. A floor that gets ready
// later waits for the next trip.
void Elevator::GatherTargets() {
    for (Kitchen* k : kitchens)
        if (k->IsPizzaReady()) targetsKitchens.push_back(k);
}

void Elevator::Register() {
    if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
}

void Elevator::OnPointerDown(const PointerEvent&) {
    if (alreadyClicked || isAutomated) return;
    alreadyClicked = true;
    isAlreadyCalled = true;
    dir = 1;
    GatherTargets();
    if (targetsKitchens.empty()) {
        // Nothing to collect: both flags are taken back, or later taps and calls would be ignored.
        alreadyClicked = false;
        isAlreadyCalled = false;
        return;
    }
    targetY = targetsKitchens.front()->transform().position().y;
    SetShown(zzzObj, false);
    SetShown(handPointerObj, false);
    Register();
    if (movementSFX) movementSFX->Play();
}

// Returns false if no floor is ready. isAlreadyCalled is then released, so the next Call can try
// again.
bool Elevator::StartAutomaticTrip() {
    isAlreadyCalled = true;
    alreadyClicked = true;
    dir = 1;
    GatherTargets();
    if (targetsKitchens.empty()) {
        isAlreadyCalled = false;
        return false;
    }
    if (movementSFX) movementSFX->Play();
    targetY = targetsKitchens.front()->transform().position().y;
    SetShown(zzzObj, false);
    SetShown(handPointerObj, false);
    Register();
    return true;
}

void Elevator::Call() {
    if (isAlreadyCalled) return;
    if (isAutomated) {
        StartAutomaticTrip();
    } else if (!alreadyClicked) {
        SetShown(handPointerObj, true);
    }
}

void Elevator::UnlockBoss() {
    currStats.BossIsUnlocked = true;
    PlayerSave::SaveElevatorManagerStats(currStats);
    isAutomated = true;
    if (alreadyClicked) return;  // the trip under way ends normally; the next one starts by itself
    StartAutomaticTrip();
}

void Elevator::MyUpdate() {
    Vec3 p = transform().position();
    if (!targetsKitchens.empty() && p.y >= targetY + arrivalMargin) {
        const double value = targetsKitchens.front()->TakePizza(currStats.MaxTakeable);
        GameSeams::PlayEffect(GameSounds::ElevatorBell);
        totalValueTaked += value;
        UnregisterUpdatable(this);
        if (movementSFX) movementSFX->Stop();
        // Only this floor's value sets the length, not the sum carried: 500 at a LoadTime of 250
        // gives 2, or 1 with boostMul 2. The floor stays at the front of the list meanwhile, as
        // AfterLoad still needs it.
        loadAction->StartLoad(float(value / (currStats.LoadTime * boostMul)), [this] { AfterLoad(); });
    } else if (targetsKitchens.empty() && p.y <= startPosY) {
        SetShown(zzzObj, true);
        if (pizzaForDelivery) pizzaForDelivery->DepositPizza(totalValueTaked);
        totalValueTaked = 0;
        SetShown(valueObj, false);
        alreadyClicked = false;
        // Unregistering comes before the check for a new trip; done after Register, it would stop
        // the trip just started.
        UnregisterUpdatable(this);
        if (isAutomated) {
            isAlreadyCalled = true;
            dir = 1;
            GatherTargets();
            if (targetsKitchens.empty()) {
                if (movementSFX) movementSFX->Stop();
                isAlreadyCalled = false;
            } else {
                if (movementSFX) movementSFX->Play();
                targetY = targetsKitchens.front()->transform().position().y;
                SetShown(zzzObj, false);
                Register();
            }
        } else {
            isAlreadyCalled = false;
            if (movementSFX) movementSFX->Stop();
            // Calls made during the trip were turned away by isAlreadyCalled, so the floors are
            // searched for waiting pizza now.
            for (Kitchen* k : kitchens)
                if (k->IsPizzaReady()) {
                    SetShown(handPointerObj, true);
                    break;
                }
        }
    }
    p.y += Time::deltaTime() * currStats.MoveSpeed * float(dir) * float(boostMul);
    transform().SetPosition(p);
}

void Elevator::AfterLoad() {
    if (movementSFX) movementSFX->Play();
    targetsKitchens.front()->DisablePizza();
    SetShown(valueObj, true);
    SetText(valueText, PriceText::GetStringPrice(totalValueTaked));
    targetsKitchens.erase(targetsKitchens.begin());
    // With a MaxTakeable of 1000, a sum of 600 goes on to the next target, while 1000 drops the
    // remaining ones and heads down. Their pizza stays for a later trip.
    if (totalValueTaked >= currStats.MaxTakeable || targetsKitchens.empty()) {
        targetsKitchens.clear();
        dir = -1;
    } else {
        targetY = targetsKitchens.front()->transform().position().y;
    }
    Register();
}

// Saves the record itself, unlike the delivery man's SetLevelUpStats. The new speed counts from
// the next update, the new LoadTime from the next pickup.
void Elevator::LevelUpStats(const ElevatorManagerStats& pNewStats) {
    currStats = pNewStats;
    PlayerSave::SaveElevatorManagerStats(currStats);
}

void Elevator::OnDestroy() { UnregisterUpdatable(this); }

}  // namespace pizzeria
