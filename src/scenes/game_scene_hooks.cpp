/*
 * Gives the game scene its sound, input, camera drag and fixed captions, on top of the objects
 * other builders have made. AddGameSceneToolkit is the way in. It finds its targets by object
 * name, so the building, the windows and the HUD must exist before it runs. Captions come from one
 * table and are handed to the HUD's translation list, so that a change of language can reach them.
 * BuildAudioManager stands apart from the rest, because the menu scene calls it too, with its own
 * music.
 */
#include "scenes/game_scene_hooks.h"

#include "audio/audio_manager.h"
#include "audio/background_music.h"
#include "management_ui/game_ui_manager.h"
#include "platform/render/camera.h"
#include "scenes/game_scene.h"
#include "scenes/scene_parts.h"
#include "toolkit/camera_movement.h"
#include "toolkit/magic_input_manager.h"

namespace pizzeria {
namespace {
// One row of the caption table. The parent is a scene path such as
// "OfflineEarnings/Window/ClaimButton", and the position is relative to that parent. The key picks
// the translation and need not be unique: the three level-up windows share "level_up", so one
// entry serves them all. The strings are plain pointers to literals, which lets the whole table be
// constexpr.
struct FixedLabel {
    const char* parent;  // an object of the game scene
    const char* name;
    const char* english;
    const char* key;
    Vec3 position;
    float fontSize;
};

// The texts of the game scene that are not set by code, in English as authored.
constexpr FixedLabel kLabels[] = {
    {"HUD/SignUp", "Label", "Sign up", "sign_up", {0, 0, 0}, 26},
    {"Floor 0/Chef", "TapLine", "Tap the chef to cook", "tap_chef_to_cook", {-1.25f, -0.44f, 0}, 17},
    {"HUD/GoldenPizza", "Label", "Start over with a golden pizza", "golden_pizza_offer", {0, -0.8f, 0}, 26},
    {"HiringWindow", "Title", "Hire a manager", "hire_title", {0, 2.6f, 0}, 44},
    {"HiringWindow", "HireLabel", "Hire", "hire", {0.9f, -2.4f, 0}, 36},
    {"HiringWindow", "CancelLabel", "Cancel", "cancel", {-0.9f, -2.4f, 0}, 36},
    {"KitckenWindow", "Title", "Kitchen", "kitchen", {0, 4.0f, 0}, 48},
    {"KitckenWindow", "ChefsLabel", "Chefs", "chefs", {0, 2.1f, 0}, 24},
    {"KitckenWindow", "SpeedLabel", "Walking speed", "walking_speed", {0, 1.1f, 0}, 24},
    {"KitckenWindow", "PreparationLabel", "Preparation time", "preparation_time", {0, 0.1f, 0}, 24},
    {"KitckenWindow", "PizzaLabel", "Pizza value", "pizza_value", {0, -0.9f, 0}, 24},
    {"KitckenWindow", "LevelUpLabel", "Level up", "level_up", {0, -3.6f, 0}, 36},
    {"KitckenWindow", "MaxLabel", "Max", "max", {2.4f, -2.7f, 0}, 24},
    {"ElevatorWindow", "Title", "Elevator", "elevator", {0, 4.0f, 0}, 48},
    {"ElevatorWindow", "SpeedLabel", "Move speed", "move_speed", {0, 1.9f, 0}, 24},
    {"ElevatorWindow", "RateLabel", "Loading rate", "loading_rate", {0, 0.9f, 0}, 24},
    {"ElevatorWindow", "CapacityLabel", "Capacity", "capacity", {0, -0.1f, 0}, 24},
    {"ElevatorWindow", "LevelUpLabel", "Level up", "level_up", {0, -3.6f, 0}, 36},
    {"ElevatorWindow", "MaxLabel", "Max", "max", {2.4f, -2.7f, 0}, 24},
    {"DeliveryWindow", "Title", "Delivery", "delivery", {0, 4.0f, 0}, 48},
    {"DeliveryWindow", "SpeedLabel", "Move speed", "move_speed", {0, 1.9f, 0}, 24},
    {"DeliveryWindow", "RateLabel", "Loading rate", "loading_rate", {0, 0.9f, 0}, 24},
    {"DeliveryWindow", "CapacityLabel", "Capacity", "capacity", {0, -0.1f, 0}, 24},
    {"DeliveryWindow", "LevelUpLabel", "Level up", "level_up", {0, -3.6f, 0}, 36},
    {"DeliveryWindow", "MaxLabel", "Max", "max", {2.4f, -2.7f, 0}, 24},
    {"OfflineEarnings/Window", "Title", "While you were away", "offline_title", {0, 1.3f, 0}, 40},
    {"OfflineEarnings/Window/ClaimButton", "Label", "Claim", "claim", {0, 0, 0}, 32},
    {"OfflineEarnings/Box", "Label", "Offline earnings", "offline_earnings", {0, 0.5f, 0}, 20},
    {"GoldenPizzaCard", "Title", "Golden pizza", "golden_card_title", {0, 3.8f, 0}, 44},
    {"GoldenPizzaCard", "KeptLabel", "You keep your golden pizzas", "golden_card_kept", {0, 2.6f, 0}, 30},
    {"GoldenPizzaCard", "ResetLabel", "Money, floors, managers, the sound and language settings and the log-in start over",
     "golden_card_reset", {0, 0.6f, 0}, 30},
    {"GoldenPizzaCard", "BonusLabel", "Pizza values on every floor, the bonus compounded floor by floor", "golden_card_bonus",
     {0, -0.6f, 0}, 30},
    {"GoldenPizzaCard", "AcceptLabel", "Start over", "golden_card_accept", {0.9f, -2.6f, 0}, 36},
    {"GoldenPizzaCard", "CancelLabel", "Cancel", "cancel", {-0.9f, -2.6f, 0}, 36},
    {"PauseCard", "Title", "Paused", "paused", {0, 3.8f, 0}, 44},
    {"PauseCard", "ResumeLabel", "Resume", "resume", {0, 1.9f, 0}, 40},
    {"PauseCard", "MusicLabel", "Music", "music", {0, 0.3f, 0}, 36},
    {"PauseCard", "EffectsLabel", "Effects", "effects", {0, -1.1f, 0}, 36},
    {"PauseCard", "ExportLabel", "Export save", "export_save", {0, -1.9f, 0}, 36},
    {"PauseCard", "ImportLabel", "Import save", "import_save", {0, -1.9f, 0}, 36},
    {"PauseCard", "TitleLabel", "Title screen", "title_screen", {0, -2.7f, 0}, 36},
    {"PauseCard", "StatisticsLabel", "Statistics", "statistics", {0, -1.5f, 0}, 36},
    {"PauseCard", "DisplayLabel", "Display", "display", {0, -1.7f, 0}, 36},
    {"StatisticsCard", "Title", "Statistics", "statistics", {0, 3.8f, 0}, 44},
    {"StatisticsCard", "Row0Label", "Earned in this game", "stat_game_earned", {-1.5f, 3.0f, 0}, 30},
    {"StatisticsCard", "Row1Label", "Earned in all games", "stat_total_earned", {-1.5f, 2.5f, 0}, 30},
    {"StatisticsCard", "Row2Label", "Play time", "stat_play_time", {-1.5f, 2.0f, 0}, 30},
    {"StatisticsCard", "Row3Label", "Floors bought", "stat_floors", {-1.5f, 1.5f, 0}, 30},
    {"StatisticsCard", "Row4Label", "Managers hired", "stat_managers", {-1.5f, 1.0f, 0}, 30},
    {"StatisticsCard", "Row5Label", "Boosts used", "stat_boosts", {-1.5f, 0.5f, 0}, 30},
    {"StatisticsCard", "Row6Label", "Golden pizzas", "stat_golden_pizzas", {-1.5f, 0, 0}, 30},
    {"StatisticsCard", "Row7Label", "Best income", "stat_best_income", {-1.5f, -0.5f, 0}, 30},
    {"StatisticsCard", "Row8Label", "Last golden pizza", "stat_last_golden", {-1.5f, -1.0f, 0}, 30},
    {"StatisticsCard", "MilestonesLabel", "Milestones", "milestones", {0, -1.6f, 0}, 34},
    {"DisplayCard", "Title", "Display", "display", {0, 3.8f, 0}, 44},
    {"DisplayCard", "NotationLabel", "Numbers", "numbers", {0, 1.6f, 0}, 36},
    {"DisplayCard", "LargeTextLabel", "Large text", "large_text", {0, 0, 0}, 36},
    {"DisplayCard", "ReducedMotionLabel", "Reduced motion", "reduced_motion", {0, -1.0f, 0}, 36},
    {"ImportCard", "Title", "Import save", "import_save", {0, 3.8f, 0}, 44},
    {"ImportCard", "QuestionLabel", "Replace your save with this file? The save you have now is kept among the backups.",
     "import_question", {0, 1.6f, 0}, 36},
    {"ImportCard", "CancelLabel", "Cancel", "cancel", {-0.9f, -2.6f, 0}, 36},
    {"ImportCard", "ReplaceLabel", "Replace", "replace_save", {0.9f, -2.6f, 0}, 36},
    {"ElevatorBoss/BoostCanvas/BoostButton", "Label", "Boost", "boost", {0, 0, 0}, 20},
    {"DeliveryBoss/BoostCanvas/BoostButton", "Label", "Boost", "boost", {0, 0, 0}, 20},
};

// Walks the table once and makes a text under each parent it finds. A row whose parent is missing
// is skipped without a message, so renaming a scene object without changing its row here makes the
// caption disappear. With a null hud the captions are still made in English, but they are not
// listed for translation.
void AddFixedLabels(World& world, GameUIManager* hud) {
    for (const FixedLabel& l : kLabels) {
        // The search covers hidden objects as well, so a window or box that is not showing at this
        // moment still gets its captions.
        GameObject* parent = FindSceneObject(world, l.parent);
        if (!parent) continue;
        Text* t = MakeText(world, parent, l.name, l.position, l.fontSize);
        t->text = l.english;
        // The key travels with the text object itself; the HUD's list then needs only this
        // component to find both the key and the text it belongs to.
        auto* tr = t->gameObject().AddComponent<TextTranslations>();
        tr->key = l.key;
        if (hud) hud->textToTranslate.push_back(tr);
    }
}

// Works on the scene's own camera when there is one and leaves its position alone; only a camera
// made here is placed. The drag range is set in both cases. The upper end is given as the roof's
// transform, not as a number, so the range can follow the roof when a new floor lifts it. Without
// a "Roof" object, topT keeps its default.
void AttachCameraMovement(World& world) {
    GameObject* cam = FindSceneObject(world, "Main Camera");
    if (!cam) {
        cam = world.CreateGameObject("Main Camera");
        // Starts at the drag's minPosY, ten units in front of the plane z = 0 that the scene's
        // layout uses.
        cam->transform().localPosition = {0, CameraMovement::minPosY, -10};
        cam->AddComponent<platform::render::Camera>();
    }
    // Looked up before it is added, so that a camera that already has the drag does not get a
    // second one.
    auto* movement = cam->GetComponent<CameraMovement>();
    if (!movement) movement = cam->AddComponent<CameraMovement>();
    // The building's range ends a strip of sky above the roof, which rises with every floor.
    if (GameObject* roof = FindSceneObject(world, "Roof")) movement->topT = &roof->transform();
    movement->showDownTo = -1.2f;  // the street with the delivery's level badge, and the whole first kitchen above it
}
}  // namespace

// Makes two sources on two objects: one-shot effects on the manager itself and looping music on
// its child. They sit in separate mixer groups, so effects and music can be turned down
// independently. The clip is the one thing that differs between the menu and the game.
GameObject* BuildAudioManager(World& world, const std::string& musicClip) {
    GameObject* o = world.CreateGameObject("AudioManager");
    auto* manager = o->AddComponent<AudioManager>();
    manager->source = o->AddComponent<AudioSource>();
    manager->source->mixerGroup = "SFX";
    // A pointer to the shared settings, not a copy: the menu's manager and the game's manager work
    // on the same object, so a choice made in one scene holds in the other.
    manager->audioSettings = &AudioSO::Shared();
    GameObject* musicObj = MakeChild(world, o, "Music");
    auto* music = musicObj->AddComponent<BackgroundMusic>();
    music->source = musicObj->AddComponent<AudioSource>();
    music->source->mixerGroup = "Music";
    music->source->loop = true;
    // Stores just the clip's name; nothing in this function starts the music.
    music->bgClip = musicClip;
    manager->bgMusic = music;
    return o;
}

// Call this after the building and the HUD are built: the roof, the camera and the parents of the
// captions are looked up by name, and whatever is not there yet is passed over. The hud may be
// null, which leaves the captions unlisted.
std::vector<GameObject*> AddGameSceneToolkit(World& world, GameUIManager* hud) {
    GameObject* audio = BuildAudioManager(world, GameSounds::GameMusic);
    GameObject* input = world.CreateGameObject("MagicInputManager");
    input->AddComponent<MagicInputManager>();
    AttachCameraMovement(world);
    AddFixedLabels(world, hud);
    // Audio comes before input. The camera and the captions are not in the list, so the caller
    // brings up just these two objects.
    return {audio, input};
}

}  // namespace pizzeria
