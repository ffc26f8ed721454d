/*
 * Builds one kitchen storey as a tree under a single floor object and returns its Kitchen. The
 * chef, manager, pizza pile, level button and cover are made as children, then joined by plain
 * pointers, while taps reach their components through small callbacks. The caller places the
 * floor, since nothing here sets its position.
 */
#include "frame/timed_actions.h"
#include "production/chef.h"
#include "production/chef_boss.h"
#include "production/kitchen.h"
#include "production/locked_kitcken.h"
#include "scenes/art/game_scene_art.h"
#include "scenes/game_scene.h"
#include "scenes/scene_parts.h"
#include "scenes/tap_action.h"

namespace pizzeria {
namespace {
// A chef at its resting place, with its preparation bar and sleep marker.
Chef* BuildChef(World& world, GameObject* floor, const std::string& name, bool shown) {
    GameObject* o = MakeSprite(world, floor, name, "chef", {GameSceneLayout::chefRestX, 0, 0}, shown);
    auto* chef = o->AddComponent<Chef>();
    chef->anim = o->AddComponent<Animator>();
    chef->source = o->AddComponent<AudioSource>();
    chef->source->clip = "chef_prepare";
    chef->source->mixerGroup = "SFX";
    chef->loadAction = MakeLoadBar(world, o, {0, 1.17f, 0});  // over the shelf's jars, under the ceiling
    chef->zZzObj = MakeSprite(world, o, "zZz", "zzz", {0.3f, 0.7f, 0});
    MakeSprite(world, o, "Hint", "hand_pointer", {0, 1.0f, 0}, false);  // over its hat, on a brand-new game
    DressChef(o);
    return chef;
}
}  // namespace

Kitchen* BuildFloor(World& world, int pIndex) {
    GameObject* floor = world.CreateGameObject("Floor " + std::to_string(pIndex));
    floor->AddComponent<SpriteRenderer>()->sprite = "kitchen_floor";
    auto* kitchen = floor->AddComponent<Kitchen>();

    // The first chef is built hidden with the floor, while those made by chefPrefab are shown from
    // the start.
    kitchen->myChef = BuildChef(world, floor, "Chef", false);
    // Keeping the bare floor pointer works because the Kitchen that holds this callback is a
    // component of that same floor.
    kitchen->chefPrefab = [floor](Kitchen& k) {
        // Extra chefs are numbered after the first one: "Chef 2", "Chef 3", "Chef 4".
        const std::string name = "Chef " + std::to_string(k.chefCount + 1);
        Chef* made = nullptr;
        // The builder has to return the new root object, so the Chef itself is passed out through
        // made.
        floor->world().Instantiate([&](World& w) {
            made = BuildChef(w, floor, name, true);
            return &made->gameObject();
        });
        return made;
    };

    GameObject* bossObj = MakeChild(world, floor, "ChefBoss", {3.3f, 0, 0}, false);
    auto* boss = bossObj->AddComponent<ChefBoss>();
    ManagerParts parts = MakeManagerParts(world, bossObj, "chef_manager");
    boss->sprR = parts.sprite;
    boss->animator = parts.animator;
    boss->auraObj = parts.aura;
    boss->arrowUpObj = parts.hint;
    boss->boost = parts.boost;
    boss->boostCanvasObj = parts.boostCanvas;
    parts.boostButton->AddComponent<TapAction>()->onClick = [boss] { boss->BoostButton(); };
    kitchen->myChefBoss = boss;

    GameObject* pile = MakeSprite(world, floor, "Pile", "pizza_pile", {GameSceneLayout::pileX, 0, 0}, false);
    kitchen->pizzaObj = pile;
    kitchen->totalPriceText =
        MakeText(world, pile, "Text", {GameSceneLayout::pileLabelX, GameSceneLayout::pileLabelY, 0}, 22);

    kitchen->levelText = MakeText(world, floor, "Level", {-0.6f, 0.8f, 0}, 20);
    kitchen->arrowUpObj = MakeSprite(world, floor, "LevelUpHint", "arrow_up", {-0.6f, 1.3f, 0}, false);
    // Shares its position with the level text above, so the two must be moved together. It starts
    // hidden and is handed to the cover below.
    GameObject* levelUp = MakeSprite(world, floor, "LevelUpButton", "level_up_button", {-0.6f, 0.8f, 0}, false);
    levelUp->AddComponent<TapAction>()->onClick = [kitchen] { kitchen->OpenLevelUpWindowButton(); };

    GameObject* coverObj = MakeSprite(world, floor, "Cover", "kitchen_cover", {0.3f, 0, 0});
    auto* cover = coverObj->AddComponent<LockedKitcken>();
    // The cover and the kitchen point at each other, and both links are set here: this one for the
    // purchase, lockKitchen for the way back.
    cover->KitchenToBuy = kitchen;
    cover->priceText = MakeText(world, coverObj, "Price", {0, 0.2f, 0}, 32);
    cover->levelUpButtonObj = levelUp;
    GameObject* buy = MakeSprite(world, coverObj, "BuyButton", "buy_button", {0, -0.4f, 0});
    buy->AddComponent<TapAction>()->onClick = [cover] { cover->UnlockButton(); };
    kitchen->lockKitchen = cover;
    // Comes after all the parts above, so the whole tree is there to be dressed.
    DressFloor(world, floor);
    return kitchen;
}

}  // namespace pizzeria
