/*
 * Runs a chef's work as a loop of timed load, walk left, drop and walk back. StartPreparation
 * begins the load, its end runs PreparePizza, and that registers the chef with UpdateManager so
 * that MyUpdate moves him until he is home. goToElevator tells the two legs apart, while
 * isAutomated decides whether the end of a cycle starts the next one or waits for a tap. InitMe
 * has to come first, since both the drop and the hire go through myKitchen.
 */
#include "production/chef.h"

#include "audio/game_sounds.h"
#include "frame/game_seams.h"
#include "frame/timed_actions.h"
#include "frame/update_manager.h"
#include "production/kitchen.h"

namespace pizzeria {

void Chef::InitMe(Kitchen* pKitchen, float pSpeed, double pPizzaPrice, float pPizzaPreparationTime) {
    myKitchen = pKitchen;
    pizzaPrice = pPizzaPrice;
    walkSpeed = defaultWalkSpeed = pSpeed;
    pizzaPreparationTime = defaultPreparationTime = pPizzaPreparationTime;
}

// The count raises the base speed by 10% per chef: speed 2 with a count of 3 gives 2 * 1.3 = 2.6.
void Chef::InitAsNewChef(Kitchen* pKitchen, float pSpeed, double pPizzaPrice, float pPizzaPreparationTime,
                         int pChefCount) {
    InitMe(pKitchen, pSpeed * (float(pChefCount) * 0.1f + 1.0f), pPizzaPrice, pPizzaPreparationTime);
}

void Chef::StartPreparation() {
    goToElevator = true;
    SetShown(zZzObj, false);
    dir = -1;
    if (source) source->Play();
    if (anim) anim->SetTrigger("Prepare");
    loadAction->StartLoad(pizzaPreparationTime, [this] { StartCoroutine(PreparePizza()); });
}

void Chef::OnPointerDown(const PointerEvent&) {
    if (alreadyClicked || isAutomated) return;
    alreadyClicked = true;
    GameSeams::PlayEffect(GameSounds::ChefTap);
    StartPreparation();
}

Sequence Chef::PreparePizza() {
    if (anim) anim->SetTrigger("FinishPrepare");
    if (source) source->Stop();
    co_await WaitEndOfFrame();
    // The last walk home left him mirrored at x scale -1, so he is turned back before walking
    // left.
    transform().localScale = {1, 1, 1};
    if (anim) anim->SetTrigger("WalkPizza");
    if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
}

void Chef::MyUpdate() {
    Vec3 p = transform().position();
    p.x += Time::deltaTime() * walkSpeed * float(dir);
    transform().SetPosition(p);
    // The leg from 2.0 to -1.4 is 3.4 units, 2 seconds at speed 1.7. Clearing goToElevator here
    // makes the drop happen once per cycle, even if he is still past the target on the next frame.
    if (goToElevator && p.x <= pizzaTargetX) {
        if (anim) anim->SetTrigger("Walk");
        dir = 1;
        transform().localScale = {-1, 1, 1};
        goToElevator = false;
        myKitchen->PizzaReady(pizzaPrice);
        if (!isAutomated) GameSeams::PlayEffect(GameSounds::PizzaDrop);  // managers' floors keep quiet
    } else if (!goToElevator && p.x >= startPosX) {
        UnregisterUpdatable(this);
        if (isAutomated) {
            StartPreparation();
        } else {
            if (anim) anim->SetTrigger("Idle");
            alreadyClicked = false;
            SetShown(zZzObj, true);
        }
    }
}

void Chef::LevelUp(float pNewSpeed, double pNewPizzaPrice, float pPizzaPreparationSpeed) {
    pizzaPrice = pNewPizzaPrice;
    walkSpeed = defaultWalkSpeed = pNewSpeed;
    pizzaPreparationTime = defaultPreparationTime = pPizzaPreparationSpeed;
}

void Chef::StartBoost() {
    walkSpeed *= 2;
    pizzaPreparationTime *= 0.5f;
}

// Copies the defaults instead of halving the speed, so a level-up made during the boost is kept.
void Chef::StopBoost() {
    walkSpeed = defaultWalkSpeed;
    pizzaPreparationTime = defaultPreparationTime;
}

void Chef::UnlockBoss() {
    isAutomated = true;
    myKitchen->currentStats.BossIsUnlocked = true;
    myKitchen->UnlockBoss();
    // A tapped cycle under way is left to finish; MyUpdate then sees isAutomated at home and
    // starts the next one.
    if (!alreadyClicked) StartPreparation();
}

void Chef::SetBossUnlocked() {
    isAutomated = true;
    if (!alreadyClicked) StartPreparation();
}

void Chef::OnDestroy() { UnregisterUpdatable(this); }

}  // namespace pizzeria
