/*
 * Sends the client off at a delivery and picks a random look before he walks back; without skins
 * he keeps the old one.
 */
#include "production/client.h"

namespace pizzeria {

void Client::Delivered() {
    if (anim) anim->SetTrigger("WalkPizza");
}

void Client::OnAnimationWalkEnd() {
    if (sprR && !skins.empty()) sprR->sprite = skins[size_t(Random::Range(0, int(skins.size())))];
    if (anim) anim->SetTrigger("Walk");
}

}  // namespace pizzeria
