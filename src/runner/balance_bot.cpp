/*
 * Plays the game without a person by looking at the world, acting, and letting time pass. Play
 * alternates Decide with the runner's Advance: Decide queues taps and calls button methods, and
 * the frames that Advance runs then carry the taps out. Milestones are kept with their time and
 * money, and ReportTable prints them as a table. The golden pizza's offer sets golden_, which ends
 * Play.
 */
#include "runner/balance_bot.h"

#include <cstdio>
#include <limits>

#include "economy/player_save.h"
#include "frame/timed_actions.h"
#include "game/game_manager.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/level_up_windows.h"
#include "production/chef.h"
#include "production/chef_boss.h"
#include "production/delivery_boss.h"
#include "production/delivery_man.h"
#include "production/delivery_manager.h"
#include "production/elevator.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/kitchen.h"
#include "production/locked_kitcken.h"
#include "production/offline_earnings_manager.h"
#include "runner/headless_runner.h"

namespace pizzeria {
namespace {
// A floor without a lock, or whose lock is hidden, counts as bought. Decide reads the lock's price
// only after this has returned false, so lockKitchen is not null there.
bool Owned(Kitchen* k) { return !k->lockKitchen || !k->lockKitchen->gameObject().activeInHierarchy(); }
bool BoostReady(BoostAction* b) { return b && IsShown(b->boostButtonObj) && !b->boostStarted; }
}  // namespace

void BalanceBot::Note(const std::string& what) {
    milestones_.push_back({runner_.gameSeconds(), what, PlayerSave::Money()});
}

bool BalanceBot::Play(const Options& options) {
    double nextProgress = 0;
    // The limit is compared with the runner's own clock, so seconds that passed before Play count
    // towards it. Decide comes before Advance, so an offer already on show ends the loop with no
    // further frame.
    while (runner_.gameSeconds() < options.maxGameSeconds) {
        Decide();
        if (golden_) return true;
        runner_.Advance(options.decisionEvery);
        // The first report follows the first step, and the next is due 60 game seconds later: a
        // report at second 1 makes the next due at 61.
        if (options.progress && runner_.gameSeconds() >= nextProgress) {
            int owned = 0;
            for (Kitchen* k : runner_.Floors()) owned += Owned(k);
            options.progress(runner_.gameSeconds(), PlayerSave::Money(), owned);
            nextProgress = runner_.gameSeconds() + 60;
        }
    }
    return false;
}

void BalanceBot::Decide() {
    World& world = runner_.world();
    // Queues press and release without running a frame, so the taps of one decision wait together
    // for the next Advance.
    auto tap = [&](Component* c) {
        world.QueuePointer(&c->gameObject(), World::PointerKind::Down);
        world.QueuePointer(&c->gameObject(), World::PointerKind::Up);
    };
    auto* ui = GameUIManager::Instance.get();
    auto* elevatorManager = ElevatorManager::Instance.get();
    auto* deliveryManager = DeliveryManager::Instance.get();
    if (!ui || !elevatorManager || !deliveryManager) return;
    if (IsShown(ui->goldenPizzaObj)) {  // the goal: stop before spending the fortune
        golden_ = true;
        Note("golden pizza offered");
        return;
    }
    const std::vector<Kitchen*> floors = runner_.Floors();

    // Taps on whatever rests without a manager.
    for (Kitchen* k : floors)
        if (Owned(k) && k->myChef && !k->myChef->isAutomated && !k->myChef->alreadyClicked) tap(k->myChef);
    if (IsShown(Elevator::Self->handPointerObj)) tap(Elevator::Self.get());
    if (IsShown(deliveryManager->deliveryMan->handPointerObj)) tap(deliveryManager->deliveryMan);

    // Boosts whenever they are ready.
    if (elevatorManager->elevatorBoss->isUnlocked && BoostReady(elevatorManager->elevatorBoss->boost))
        elevatorManager->elevatorBoss->StartBoostButton();
    if (deliveryManager->deliveryBoss->isUnlocked && BoostReady(deliveryManager->deliveryBoss->boost))
        deliveryManager->deliveryBoss->StartBoostButton();
    for (Kitchen* k : floors)
        if (Owned(k) && k->myChefBoss && k->myChefBoss->isUnlocked && BoostReady(k->myChefBoss->boost)) k->myChefBoss->BoostButton();

    // Managers first: each one removes a stage's taps.
    auto hired = [&] {
        if (!firstManager_) {
            firstManager_ = true;
            Note("first manager hired");
        }
    };
    // This reading serves the elevator's check alone. The later checks ask PlayerSave again,
    // because a hire just made may have lowered the balance.
    const double money = PlayerSave::Money();
    if (!elevatorManager->elevatorBoss->isUnlocked && money >= 400) {
        elevatorManager->elevatorBoss->UnlockButton();
        hired();
    }
    if (!deliveryManager->deliveryBoss->isUnlocked && PlayerSave::Money() >= 400) {
        deliveryManager->deliveryBoss->UnlockButton();
        hired();
    }
    for (Kitchen* k : floors)
        if (Owned(k) && k->myChefBoss && !k->myChefBoss->isUnlocked && k->myChefBoss->hiringPrice <= PlayerSave::Money()) {
            k->myChefBoss->UnlockButton();
            hired();
        }
    if (!offline_ && OfflineEarningsManager::Instance && OfflineEarningsManager::Instance->isUnlocked) {
        offline_ = true;
        Note("offline earnings unlocked");
    }

    // Then the cheapest upgrade the money covers: a new floor, or one level of a floor, the elevator or the delivery.
    enum Kind { None, NewFloor, FloorLevel, ElevatorLevel, DeliveryLevel };
    // One purchase at most per decision. The strict comparisons let the first candidate win a tie,
    // in the order floors, elevator, delivery: a floor level at 50 is kept when the elevator also
    // costs 50.
    Kind best = None;
    double bestPrice = std::numeric_limits<double>::infinity();
    Kitchen* bestFloor = nullptr;
    for (Kitchen* k : floors) {
        if (!Owned(k)) {
            if (k->lockKitchen->price < bestPrice) best = NewFloor, bestPrice = k->lockKitchen->price, bestFloor = k;
        } else if (k->currentStats.LevelUpPrice < bestPrice) {
            best = FloorLevel, bestPrice = k->currentStats.LevelUpPrice, bestFloor = k;
        }
    }
    if (const double p = elevatorManager->elevator->GetCurrStats().BaseLevelUpPrice; p < bestPrice) best = ElevatorLevel, bestPrice = p;
    if (const double p = deliveryManager->deliveryMan->GetCurrStats().BaseLevelUpPrice; p < bestPrice) best = DeliveryLevel, bestPrice = p;
    // If the cheapest offer is too dear, so are the others; nothing is bought and the money is
    // saved for a later decision.
    if (best == None || bestPrice > PlayerSave::Money()) return;
    switch (best) {
        case NewFloor:
            bestFloor->lockKitchen->UnlockButton();
            Note("floor " + std::to_string(bestFloor->kitchenIndex) + " bought");
            break;
        case FloorLevel:
            // One kitchen window serves the floors, so it has to be opened for bestFloor before
            // its level-up button is pressed.
            bestFloor->OpenLevelUpWindowButton();
            ui->kitckenWindow->LevelUpButton();
            ui->kitckenWindow->CloseButton();
            break;
        case ElevatorLevel:
            ui->elevatorWindow->OpenButton();
            ui->elevatorWindow->LevelUpButton();
            break;
        case DeliveryLevel:
            ui->deliveryWindow->OpenButton();
            ui->deliveryWindow->LevelUpButton();
            break;
        case None: break;
    }
}

std::string BalanceBot::ReportTable() const {
    std::string out = "| Game time | Milestone | Money then |\n|---|---|---|\n";
    for (const Milestone& m : milestones_) {
        // The cast drops the fraction of a second: 3725.9 prints as 1:02:05, from 3725 / 3600 = 1,
        // 62 % 60 = 2 and 3725 % 60 = 5.
        const long long s = (long long)m.gameSeconds;
        char t[32];
        std::snprintf(t, sizeof t, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
        out += std::string("| ") + t + " | " + m.what + " | $" + GameManager::GetStringPrice(m.money) + " |\n";
    }
    return out;
}

}  // namespace pizzeria
