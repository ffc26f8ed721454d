/*
 * Builds the game manager, the HUD and the windows and cards of the game scene, and points their
 * components at the texts and sprites they fill in. Just the changing values are made here; the
 * fixed captions are added later by AddFixedLabels, which finds these objects by name. BuildHud
 * must therefore run first, and the object names must match that table. The elevator and delivery
 * windows have the same layout and come from one template.
 */
#include "scenes/hud_prefab.h"

#include "game/game_manager.h"
#include "game/pause_card.h"
#include "scenes/statistics_parts.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/golden_pizza_card.h"
#include "management_ui/level_up_windows.h"
#include "production/golden_pizza.h"
#include "scenes/scene_parts.h"

namespace pizzeria {
namespace {
// W must have the text fields named below and an arrowUpObj. Current values stand at x = -1.2 and
// next-level values at x = 1.2. Each row lies 0.3 under its caption from the label table: the
// speed row at 1.6 under "Move speed" at 1.9, and so on down to the capacity.
template <class W>
W* BuildWorkerWindow(World& world, const std::string& name, Vec3 hintPosition) {
    GameObject* o = MakeChild(world, nullptr, name);
    AddWindowAnimator(o);
    auto* w = o->AddComponent<W>();
    w->currLevelText = MakeText(world, o, "Level", {0, 3.2f, 0}, 40);
    w->maxMulText = MakeText(world, o, "MaxCount", {2.4f, -2.2f, 0}, 28, false);
    w->levelUpPriceText = MakeText(world, o, "Price", {0, -3.0f, 0}, 36);
    w->currMoveSpeedText = MakeText(world, o, "Speed", {-1.2f, 1.6f, 0}, 28);
    w->nextMoveSpeedText = MakeText(world, o, "NextSpeed", {1.2f, 1.6f, 0}, 28);
    w->currLoadTimeText = MakeText(world, o, "Rate", {-1.2f, 0.6f, 0}, 28);
    w->nextLoadTimeText = MakeText(world, o, "NextRate", {1.2f, 0.6f, 0}, 28);
    w->currMaxTakeableText = MakeText(world, o, "Capacity", {-1.2f, -0.4f, 0}, 28);
    w->nextMaxTakeableText = MakeText(world, o, "NextCapacity", {1.2f, -0.4f, 0}, 28);
    // The arrow has no parent, so it stands in the scene and does not move with the window. Its
    // position is therefore in world units.
    w->arrowUpObj = MakeSprite(world, nullptr, name + "Hint", "arrow_up", hintPosition, false);
    return w;
}
}  // namespace

// The order matters in one place: the golden pizza on the HUD has to exist before its card, which
// takes the component from it. Windows and cards are made without a parent, so their names alone
// are their paths.
HudParts BuildHud(World& world) {
    HudParts parts;
    parts.gameManager = world.CreateGameObject("GameManager");
    parts.gameManager->AddComponent<GameManager>();

    GameObject* hudObj = MakeChild(world, nullptr, "HUD");
    parts.hud = hudObj;
    auto* hud = hudObj->AddComponent<GameUIManager>();
    hud->playerMoneyText = MakeText(world, hudObj, "Money", {0, 7.4f, 0}, 44);
    GameObject* golden = MakeSprite(world, hudObj, "GoldenPizza", "golden_pizza", {0, 5.8f, 0}, false);
    golden->AddComponent<GoldenPizza>();
    hud->goldenPizzaObj = golden;
    hud->signUpButtonObj = MakeSprite(world, hudObj, "SignUp", "button_sign_up", {2.2f, 7.4f, 0});
    hud->goldenPizzaBox = MakeSprite(world, hudObj, "GoldenPizzaBox", "golden_pizza_badge", {-2.2f, 7.4f, 0}, false);
    hud->goldenPizzaCountText = MakeText(world, hud->goldenPizzaBox, "Count", {0.4f, 0, 0}, 28);

    GameObject* hiringObj = MakeChild(world, nullptr, "HiringWindow");
    auto* hiring = hiringObj->AddComponent<HiringWindow>();
    hiring->anim = AddWindowAnimator(hiringObj);
    hiring->roleText = MakeText(world, hiringObj, "Role", {0, 1.5f, 0}, 40);
    hiring->descriptionText = MakeText(world, hiringObj, "Description", {0, 0.3f, 0}, 28);
    hiring->hiringPriceText = MakeText(world, hiringObj, "Price", {0, -1.2f, 0}, 36);

    // The hints sit by the workers: the elevator's at the shaft, x = -2.2, and 0.6 under the
    // cabin's rest height of 3.2; the delivery's at its rest position, x = 1.0.
    hud->elevatorWindow = BuildWorkerWindow<ElevatorWindow>(world, "ElevatorWindow", {-2.2f, 2.6f, 0});
    hud->deliveryWindow = BuildWorkerWindow<DeliveryWindow>(world, "DeliveryWindow", {1.0f, 1.2f, 0});

    // The label table uses this same spelling; change both together or the window loses its
    // captions.
    GameObject* kitchenObj = MakeChild(world, nullptr, "KitckenWindow");
    auto* kw = kitchenObj->AddComponent<KitckenWindow>();
    kw->anim = AddWindowAnimator(kitchenObj);
    kw->currentLevelText = MakeText(world, kitchenObj, "Level", {0, 3.2f, 0}, 40);
    kw->maxMulText = MakeText(world, kitchenObj, "MaxCount", {2.4f, -2.2f, 0}, 28, false);
    kw->levelUpPriceText = MakeText(world, kitchenObj, "Price", {0, -3.0f, 0}, 36);
    // The three arrays run in parallel: index 1 is the "Speed" object, the current walking speed
    // and the next one. A new row needs an entry in each, and a higher loop count.
    const char* rows[] = {"Chefs", "Speed", "Preparation", "Pizza"};
    // Addresses of the window's fields, so that the loop can assign the new texts straight into
    // the component.
    Text** current[] = {&kw->currentChefCountText, &kw->currentChefWalkSpeedText, &kw->currentChefPreparationTimeText,
                        &kw->currentchefPizzaPriceText};
    Text** next[] = {&kw->nextChefCountText, &kw->nextChefWalkSpeedText, &kw->nextChefPreparationTimeText,
                     &kw->nextchefPizzaPriceText};
    for (int i = 0; i < 4; ++i) {
        // Rows at 1.8, 0.8, -0.2 and -1.2, each 0.3 under its caption at 2.1, 1.1, 0.1 and -0.9.
        const float y = 1.8f - float(i);
        *current[i] = MakeText(world, kitchenObj, rows[i], {-1.2f, y, 0}, 28);
        *next[i] = MakeText(world, kitchenObj, std::string("Next") + rows[i], {1.2f, y, 0}, 28);
    }
    hud->kitckenWindow = kw;

    // What the golden pizza keeps and starts over, asked before the save is wiped.
    GameObject* cardObj = MakeChild(world, nullptr, "GoldenPizzaCard");
    auto* card = cardObj->AddComponent<GoldenPizzaCard>();
    card->anim = AddWindowAnimator(cardObj);
    // The same component that sits on the HUD's golden pizza, so the card and the HUD act on one
    // object.
    card->goldenPizza = golden->GetComponent<GoldenPizza>();
    card->countText = MakeText(world, cardObj, "Count", {0, 1.9f, 0}, 40);
    card->bonusText = MakeText(world, cardObj, "Bonus", {0, -1.4f, 0}, 40);

    GameObject* pauseObj = MakeChild(world, nullptr, "PauseCard");
    pauseObj->AddComponent<PauseCard>()->anim = AddWindowAnimator(pauseObj);
    BuildStatisticsParts(world);
    return parts;
}

}  // namespace pizzeria
