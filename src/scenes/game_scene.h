#pragma once
#include <string>

#include "platform/world.h"

namespace pizzeria {

class Kitchen;

// The game scene's layout, in world units.
struct GameSceneLayout {
    static constexpr float shaftX = -2.2f;
    static constexpr float elevatorRestY = 3.2f;
    static constexpr float firstFloorY = 5.5f;  // one storey above the cabin's rest height
    static constexpr float floorHeight = 2.3f;
    static constexpr float chefRestX = 2.0f;
    static constexpr float pileX = -1.7f;
    // The pile's value label: right of the shaft (clear of the cabin and its value badge) and under the
    // floor's level button.
    static constexpr float pileLabelX = 0.55f, pileLabelY = 0.15f;  // about the pile
    static constexpr float deliveryLineY = 0.244f;
    static constexpr float stockX = -0.7f;
    static constexpr float deliveryRestX = 1.0f;
    static constexpr float clientX = 4.75f;
};

// Registers "GameScene" (build index 1): the building, the elevator, the delivery and their managers, built in
// code. Scene objects carry path-like names ("Floor 1/Chef", "Elevator/LoadBar", "DeliveryBoss/BoostCanvas").
void RegisterGameScene(platform::World& world);

// Builds floor pIndex of the building at the scene root ("Floor <index>"), covered and for sale.
Kitchen* BuildFloor(platform::World& world, int pIndex);

// The scene object with this name, shown or hidden; null when there is none.
platform::GameObject* FindSceneObject(platform::World& world, const std::string& name);

}  // namespace pizzeria
