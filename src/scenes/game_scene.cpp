/*
 * Builds the playable scene in code and registers its builder with the world. Objects are made in
 * the order their links need: the roof before the cable that hangs from it, the stock before the
 * elevator and the delivery that share it, the HUD before what registers with its manager. The
 * builders join parts by pointers and return the objects that later steps need. The order of
 * bring-up is set apart from this, by the list handed to the AwakeManager at the end.
 */
#include "scenes/game_scene.h"

#include "platform/render/drawable.h"
#include "scenes/game_scene_hooks.h"
#include "scenes/hud_prefab.h"
#include "menu/system_language.h"
#include "scenes/save_notice.h"
#include "scenes/services_wiring.h"
#include "economy/display_settings.h"

#include "frame/awake_manager.h"
#include "frame/timed_actions.h"
#include "frame/update_manager.h"
#include "management_ui/game_ui_manager.h"
#include "production/client.h"
#include "production/delivery_boss.h"
#include "production/delivery_man.h"
#include "production/delivery_manager.h"
#include "production/elevator.h"
#include "production/elevator_boss.h"
#include "production/elevator_manager.h"
#include "production/elevator_pole.h"
#include "production/kitcken_manager.h"
#include "production/kitchen.h"
#include "production/offline_earnings_manager.h"
#include "production/pizza_for_delivery.h"
#include "scenes/art/game_scene_art.h"
#include "scenes/scene_parts.h"
#include "scenes/tap_action.h"
#include "scenes/text_size.h"

namespace pizzeria {
namespace {
// The elevator's or the delivery's manager figure with its hint, aura and boost interface.
template <class Boss>
Boss* BuildWorkerBoss(World& world, const std::string& name, Vec3 position, const std::string& sprite) {
    // Fits a Boss type that has these fields and a StartBoostButton method. The kitchen's ChefBoss
    // calls its own BoostButton instead and is wired in BuildFloor. With no parent, the position
    // is in world units.
    GameObject* bossObj = MakeChild(world, nullptr, name, position);
    auto* boss = bossObj->AddComponent<Boss>();
    ManagerParts parts = MakeManagerParts(world, bossObj, sprite);
    boss->sprR = parts.sprite;
    boss->animator = parts.animator;
    boss->auraObj = parts.aura;
    boss->arrowUpObj = parts.hint;
    boss->boost = parts.boost;
    boss->boostCanvasObj = parts.boostCanvas;
    parts.boostButton->AddComponent<TapAction>()->onClick = [boss] { boss->StartBoostButton(); };
    return boss;
}

using L = GameSceneLayout;

// Makes the rate box, hidden at first, and the window that tells what was earned while away. The
// manager sits on the outer object, not on the window, and that object is returned for the
// bring-up list.
GameObject* BuildOfflineEarnings(World& world) {
    GameObject* o = world.CreateGameObject("OfflineEarnings");
    auto* m = o->AddComponent<OfflineEarningsManager>();
    m->offEarningsBoxObj = MakeSprite(world, o, "Box", "offline_box", {-3.0f, -1.0f, 0}, false);
    m->offEarnigsPerSecond = MakeText(world, m->offEarningsBoxObj, "Rate", {}, 22);
    GameObject* window = MakeSprite(world, o, "Window", "offline_window");
    window->AddComponent<platform::render::MovingPicture>();  // it opens at the start: as one picture, as the other windows do
    m->offEarningsWindowAnim = window->AddComponent<Animator>();
    m->offlineTimeText = MakeText(world, window, "Time", {0, 0.5f, 0}, 36);
    m->earnedOfflineText = MakeText(world, window, "Earned", {0, -0.2f, 0}, 48);
    GameObject* claim = MakeSprite(world, window, "ClaimButton", "claim_button", {0, -1.0f, 0});
    claim->AddComponent<TapAction>()->onClick = [m] { m->ClaimButton(); };
    return o;
}

// What the scene still needs after the build: the manager's object goes into the bring-up list and
// the pole into the StartManager's.
struct ElevatorParts {
    GameObject* manager;
    GameObject* pole;
    Elevator* elevator;
};

// The stock, the building and the roof must exist already, as their pointers are stored or used as
// a parent here.
ElevatorParts BuildElevator(World& world, PizzaForDelivery* stock, KitckenManager* building, GameObject* roof) {
    GameObject* shaft = MakeSprite(world, nullptr, "Shaft", "elevator_shaft", {L::shaftX, L::elevatorRestY, 0});
    // The building is given the shaft's transform and not the cabin's, though both start at the
    // same place.
    building->elevatorT = &shaft->transform();

    // A root object of its own and not a child of the shaft, so either can be moved or stretched
    // without carrying the other along. The badge, bar and markers made below are the cabin's
    // children and ride with it.
    GameObject* cabin = MakeSprite(world, nullptr, "Elevator", "elevator_cabin", {L::shaftX, L::elevatorRestY, 0});
    auto* elevator = cabin->AddComponent<Elevator>();
    elevator->movementSFX = cabin->AddComponent<AudioSource>();
    elevator->movementSFX->clip = "elevator_move";
    elevator->movementSFX->loop = true;
    elevator->movementSFX->mixerGroup = "SFX";
    elevator->zzzObj = MakeSprite(world, cabin, "zZz", "zzz", {0.3f, 0.6f, 0});
    elevator->handPointerObj = MakeSprite(world, cabin, "Hint", "hand_pointer", {0.6f, 0, 0}, false);
    elevator->valueObj = MakeSprite(world, cabin, "Value", "value_badge", {0, 0.8f, 0}, false);
    elevator->valueText = MakeText(world, elevator->valueObj, "Text", {}, 22);
    elevator->loadAction = MakeLoadBar(world, cabin, {0, 1.1f, 0});
    // The same stock object is given to the delivery man, and that is how the two halves of the
    // chain meet.
    elevator->pizzaForDelivery = stock;

    // The cable hangs from the roof, so it grows with the building.
    GameObject* pole = MakeChild(world, roof, "ElevatorPole", {L::shaftX, 0, 0});
    // The pole's parent is the roof while the cabin is a separate root, so the transform pointer
    // set next is its only link to the cabin. The roof stands at x = 0, which makes shaftX right
    // as a local position too.
    pole->AddComponent<LineRenderer>();
    pole->AddComponent<ElevatorPole>()->elevatorT = &cabin->transform();

    auto* boss = BuildWorkerBoss<ElevatorBoss>(world, "ElevatorBoss", {L::shaftX - 1.3f, L::elevatorRestY, 0},
                                               "elevator_manager");
    boss->elevator = elevator;

    // The manager has an object of its own that is never moved here, so its level text is placed
    // with the shaft's scene coordinates.
    GameObject* managerObj = world.CreateGameObject("ElevatorManager");
    auto* manager = managerObj->AddComponent<ElevatorManager>();
    manager->elevator = elevator;
    manager->elevatorBoss = boss;
    manager->currlevelText = MakeText(world, managerObj, "Level", {L::shaftX, L::elevatorRestY - 0.9f, 0}, 20);
    return {managerObj, pole, elevator};
}

// Builds the customer first, then the delivery man who needs it, then his boss and the manager.
// The links to the stock go both ways: the man knows the stock and the stock knows the man.
GameObject* BuildDelivery(World& world, PizzaForDelivery* stock) {
    GameObject* clientObj = MakeChild(world, nullptr, "Client", {L::clientX + 0.4f, L::deliveryLineY, 0});
    auto* client = clientObj->AddComponent<Client>();
    client->sprR = clientObj->AddComponent<SpriteRenderer>();
    client->skins = {"client_0", "client_1", "client_2", "client_3"};
    // Gives the renderer a picture from the start; it must follow the filling of skins, since it
    // reads the first entry.
    client->sprR->sprite = client->skins[0];
    client->anim = clientObj->AddComponent<Animator>();
    // The two motions have the same length, but only "WalkPizza" reports back to the client;
    // "Walk" is given no callback.
    client->anim->AddMotion("WalkPizza", 1.5f, [client] { client->OnAnimationWalkEnd(); });
    client->anim->AddMotion("Walk", 1.5f);

    GameObject* manObj = MakeChild(world, nullptr, "DeliveryMan", {L::deliveryRestX, L::deliveryLineY, 0});
    auto* man = manObj->AddComponent<DeliveryMan>();
    // The figure is a child of its own, so turning or moving it through characterT leaves the
    // badge, load bar and sleep marker, which hang from the outer object, as they are.
    GameObject* figure = MakeSprite(world, manObj, "Character", "delivery_scooter");
    man->characterT = &figure->transform();
    man->anim = figure->AddComponent<Animator>();
    man->scooterEngiineSFX = manObj->AddComponent<AudioSource>();
    man->scooterEngiineSFX->clip = "scooter_engine";
    man->scooterEngiineSFX->loop = true;
    man->scooterEngiineSFX->mixerGroup = "SFX";
    man->zzzObj = MakeSprite(world, manObj, "zZz", "zzz", {0.3f, 0.6f, 0});
    man->handPointerObj = MakeSprite(world, manObj, "Hint", "hand_pointer", {0, 0.9f, 0}, false);
    man->valueCanvasObj = MakeSprite(world, manObj, "Value", "value_badge", {0, 0.8f, 0}, false);
    man->valueText = MakeText(world, man->valueCanvasObj, "Text", {}, 22);
    man->loadAction = MakeLoadBar(world, manObj, {0, 1.1f, 0});
    man->pizzaForDelivery = stock;
    man->client = client;
    // The link back from the stock can only be set here, since the stock was built before there
    // was a delivery man.
    stock->deliveryMan = man;

    auto* boss = BuildWorkerBoss<DeliveryBoss>(world, "DeliveryBoss", {L::deliveryRestX + 1.2f, L::deliveryLineY, 0},
                                               "delivery_manager");
    boss->deliveryMan = man;

    // Built like the elevator's manager: a separate object whose level text is placed by the
    // delivery line's scene coordinates.
    GameObject* managerObj = world.CreateGameObject("DeliveryManager");
    auto* manager = managerObj->AddComponent<DeliveryManager>();
    manager->deliveryMan = man;
    manager->deliveryBoss = boss;
    manager->levelUpText = MakeText(world, managerObj, "Level", {L::deliveryRestX, L::deliveryLineY - 0.8f, 0}, 20);
    return managerObj;
}

// Runs from settings to parts to bring-up list, and ends with dressing and text size, which work
// on what has been built by then. A new part belongs before those last two calls.
void BuildGameScene(World& world) {
    InstallTranslationTables();  // before the first text a floor asks for
    DisplaySettings::Apply();  // the notation, text size and motion the player chose
    GameObject* updateObj = world.CreateGameObject("UpdateManager");
    updateObj->AddComponent<UpdateManager>();
    GameObject* offlineObj = BuildOfflineEarnings(world);

    GameObject* buildingObj = world.CreateGameObject("KitckenManager");
    auto* building = buildingObj->AddComponent<KitckenManager>();
    Kitchen* first = BuildFloor(world, 0);
    // Only the first floor is placed here; the template below returns later floors without setting
    // their position.
    first->transform().localPosition = {0, L::firstFloorY, 0};
    building->firtKitcken = first;
    // Captures nothing and takes the world as a parameter, so it depends on no local of this
    // function. The text growth at the end of the build reaches only the labels there at that
    // time, so each later floor grows its own before it is handed back.
    building->kitchen_TEMPLATE = [](World& w, int index) {
        Kitchen* made = nullptr;
        w.Instantiate([&](World& inner) {
            made = BuildFloor(inner, index);
            GrowTextsForSize(inner, &made->gameObject());  // a floor bought later, as the scene's were
            return &made->gameObject();
        });
        return made;
    };
    // Starts one storey height above the first floor, leaving room for exactly that floor; the
    // building gets the transform so that it can lift the roof.
    GameObject* roof = MakeSprite(world, nullptr, "Roof", "roof", {0, L::firstFloorY + L::floorHeight, 0});
    building->rooftopT = &roof->transform();

    // Made before the elevator and the delivery because both builders take its pointer.
    GameObject* stockObj = MakeSprite(world, nullptr, "PizzaForDelivery", "pizza_stock", {L::stockX, L::deliveryLineY, 0});
    auto* stock = stockObj->AddComponent<PizzaForDelivery>();
    stock->valueText = MakeText(world, stockObj, "Text", {0, 0.5f, 0}, 22);

    ElevatorParts elevator = BuildElevator(world, stock, building, roof);
    GameObject* deliveryObj = BuildDelivery(world, stock);

    // Holds the pole alone; the other systems are brought up through the AwakeManager's list.
    world.CreateGameObject("StartManager")->AddComponent<StartManager>()->objs = {elevator.pole};
    // Has to come before the toolkit and the save notice, which use the GameUIManager found on the
    // HUD object.
    HudParts hud = BuildHud(world);
    AddPersistentServices(world);  // ads, play-time reports and the rating live for the whole run
    const std::vector<GameObject*> toolkit = AddGameSceneToolkit(world, hud.hud->GetComponent<GameUIManager>());
    // Under every window, while the save keeps nothing of this run: over the street on a tall screen, between
    // the money and the sign-up button on a wide one.
    if (TextTranslations* notice = AddSaveNotice(world, nullptr, {{{0.5f, 0}, {0, 200}}, {{0.5f, 1}, {0, -95}}},
                                                 [](TextTranslations* later) {
                                                     // A notice made only after the build arrives here
                                                     // and joins the same translation list as one
                                                     // returned at once. The manager is looked up at that
                                                     // moment and not captured, and without one the
                                                     // notice is left out of the list.
                                                     if (auto* ui = GameUIManager::Instance.get())
                                                         ui->textToTranslate.push_back(later);
                                                 }))
        hud.hud->GetComponent<GameUIManager>()->textToTranslate.push_back(notice);

    // Bring-up order: the dispatcher first, then offline earnings, which the managers report to while they
    // load; the game manager and the HUD before the building, whose floors re-check the hints.
    auto* awake = world.CreateGameObject("AwakeManager")->AddComponent<AwakeManager>();
    // The managers follow the building they work with, and a new system has to be placed after
    // whatever it reports to while loading.
    awake->objs = {
        updateObj,
        offlineObj,
        hud.gameManager,
        hud.hud,
        buildingObj,
        elevator.manager,
        deliveryObj,
    };
    // Puts the toolkit right after the dispatcher and before offline earnings, in its own order:
    // with three toolkit objects they take places 1 to 3 and offline earnings moves to 4. An empty
    // toolkit changes nothing.
    awake->objs.insert(awake->objs.begin() + 1, toolkit.begin(), toolkit.end());
    DressGameScene(world);
    GrowTextsForSize(world);  // last: every label as it is dressed
}
}  // namespace

// Only hands the builder over; nothing is built by this call.
void RegisterGameScene(World& world) { world.RegisterScene("GameScene", 1, BuildGameScene); }

// Walks the whole list and returns the first live match, or null. Destroyed objects can still be
// listed, so they are passed over. Names repeat, as each floor has its own "Chef" and "Level", so
// a search for one of those gives whichever is listed first. The world keeps ownership of the
// object.
GameObject* FindSceneObject(World& world, const std::string& name) {
    for (const auto& o : world.objects())
        if (o->name() == name && !o->IsDestroyed()) return o.get();
    return nullptr;
}

}  // namespace pizzeria
