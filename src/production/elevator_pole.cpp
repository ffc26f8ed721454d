/*
 * Draws a two-point line from its own position to the cabin on each update, once MyStart has
 * fetched the renderer and registered it.
 */
#include "production/elevator_pole.h"

#include "frame/update_manager.h"

namespace pizzeria {

void ElevatorPole::MyStart() {
    lr = gameObject().GetComponent<LineRenderer>();
    if (UpdateManager::Instance) UpdateManager::Instance->Add(this);
}

void ElevatorPole::MyUpdate() {
    if (!lr || !elevatorT) return;
    lr->SetPosition(0, transform().position());
    lr->SetPosition(1, elevatorT->position());
}

void ElevatorPole::OnDestroy() { UnregisterUpdatable(this); }

}  // namespace pizzeria
