/*
 * Moves the delivery man along x through three legs: to the stock, to the client and home.
 * goToTakePizza marks the first, goToClient the second, and both being false the ride home.
 * SendOff registers him for updates, MyUpdate takes him off while he loads, and AfterLoad puts him
 * back on for the way to the client. isAlreadyCalled stays true from departure until he is home,
 * so calls made in between are turned away.
 */
#include "production/delivery_man.h"

#include "audio/game_sounds.h"
#include "economy/player_save.h"
#include "frame/game_seams.h"
#include "frame/price_text.h"
#include "frame/timed_actions.h"
#include "frame/update_manager.h"
#include "production/client.h"
#include "production/pizza_for_delivery.h"

namespace pizzeria {

void DeliveryMan::SetTrigger(const char* name) {
    if (anim) anim->SetTrigger(name);
}
void DeliveryMan::ResetTrigger(const char* name) {
    if (anim) anim->ResetTrigger(name);
}

void DeliveryMan::InitMe(const DeliveryStats& pCurrStats) {
    currStats = pCurrStats;
    transform().SetPosition({float(startPosX), yPos, 0});
    SetShown(zzzObj, true);
    SetShown(valueCanvasObj, false);
    goToTakePizza = false;
    goToClient = false;
    totalValueTransported = 0;
    if (pizzaForDelivery) pizzaForDelivery->gameObject().SetActive(false);
}

void DeliveryMan::SendOff() {
    alreadyClicked = true;
    isAlreadyCalled = true;
    SetShown(zzzObj, false);
    SetShown(handPointerObj, false);
    goToTakePizza = true;
    goToClient = false;
    dir = -1;
    if (scooterEngiineSFX) scooterEngiineSFX->Play();
    // A trigger stays set until the animator uses it, so a leftover Idle is cleared or it could
    // cut the ride short.
    ResetTrigger("Idle");
    SetTrigger("Delivery");
    if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
}

void DeliveryMan::OnPointerDown(const PointerEvent&) {
    if (alreadyClicked || !pizzaForDelivery->PizzaIsReady) return;
    SendOff();
}

// Without a manager this only shows the hand and leaves isAlreadyCalled false, as the ride itself
// waits for the tap.
void DeliveryMan::Call() {
    if (isAlreadyCalled) return;
    if (isAutomated) {
        if (pizzaForDelivery->PizzaIsReady) {
            SendOff();
        } else {
            SetTrigger("Idle");
            isAlreadyCalled = false;
        }
    } else if (!alreadyClicked) {
        SetTrigger("Idle");
        SetShown(handPointerObj, true);
    }
}

void DeliveryMan::UnlockBoss() {
    isAutomated = true;
    currStats.BossIsUnlocked = true;
    PlayerSave::SaveDeliveryStats(currStats);
    // During a ride nothing is started; the home branch of MyUpdate finds isAutomated set and
    // carries on from there.
    if (!alreadyClicked) Call();
}

void DeliveryMan::MyUpdate() {
    // A full round is 1.7 + 5.45 + 3.75 = 10.9 units, so at speed 1.25 the riding takes 8.72
    // seconds, or half that with boostMul 2.
    const float x = transform().position().x + Time::deltaTime() * currStats.MoveSpeed * float(dir) * float(boostMul);
    if (goToTakePizza && x <= pizzaTargetX) {
        UnregisterUpdatable(this);
        const double value = pizzaForDelivery->TakePizza(currStats.MaxTakeable);
        totalValueTransported += value;
        SetText(valueText, PriceText::GetStringPrice(totalValueTransported));
        SetTrigger("Idle");
        if (scooterEngiineSFX) scooterEngiineSFX->Stop();
        // The load's length grows with the value taken: 1000 at a LoadTime of 250 gives 4, and 2
        // under a boost. A higher LoadTime therefore means faster loading.
        loadAction->StartLoad(float(value / (currStats.LoadTime * boostMul)), [this] { AfterLoad(); });
    } else if (goToClient && x >= clientTargetX) {
        SetShown(valueCanvasObj, false);
        dir = -1;
        if (characterT) characterT->localScale = {1, 1, 1};
        goToTakePizza = false;
        goToClient = false;
        PlayerSave::AddMoney(totalValueTransported);
        if (onSold) onSold(totalValueTransported);
        // Cleared only after the payment and onSold have used it; the next load adds to this sum,
        // so a leftover would be paid twice.
        totalValueTransported = 0;
        GameSeams::PlaySellPizzaSFX();
        GameSeams::PlayEffect(GameSounds::Coin, GameSounds::kPitchSpread);
        if (client) client->Delivered();
    } else if (!goToTakePizza && !goToClient && x <= float(startPosX)) {
        // Must be cleared before the Call below, which would otherwise return at once.
        isAlreadyCalled = false;
        if (isAutomated) {
            if (pizzaForDelivery->PizzaIsReady) {
                Call();
            } else {
                SetShown(zzzObj, true);
                SetTrigger("Idle");
                if (scooterEngiineSFX) scooterEngiineSFX->Stop();
                UnregisterUpdatable(this);
            }
        } else {
            alreadyClicked = false;
            SetShown(zzzObj, true);
            // A Call made during the ride was turned away, so the hand is set here from the
            // stock's present state.
            SetShown(handPointerObj, pizzaForDelivery->PizzaIsReady);
            UnregisterUpdatable(this);
            if (scooterEngiineSFX) scooterEngiineSFX->Stop();
            SetTrigger("Idle");
        }
    }
    transform().SetPosition({x, yPos, 0});
}

// Runs when the load ends. MyUpdate had unregistered him, so without the Add at the end he would
// stay at the stock.
void DeliveryMan::AfterLoad() {
    pizzaForDelivery->DisablePizza();
    dir = 1;
    if (scooterEngiineSFX) scooterEngiineSFX->Play();
    if (characterT) characterT->localScale = {-1, 1, 1};
    SetShown(valueCanvasObj, true);
    goToTakePizza = false;
    goToClient = true;
    ResetTrigger("Idle");
    SetTrigger("Delivery");
    if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
}

void DeliveryMan::OnDestroy() { UnregisterUpdatable(this); }

}  // namespace pizzeria
