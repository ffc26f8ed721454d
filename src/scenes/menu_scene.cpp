/*
 * Builds the main menu in code and registers it as the scene with build index 0. BuildMenuScene
 * first makes the managers, then the canvas with its buttons, then the windows, and connects
 * buttons to windows once both exist. MenuSceneParts carries the pointers from one builder to the
 * next, while the widgets collect the labels to translate. Hooks registered from elsewhere run
 * near the end and can dress the finished menu before the AwakeManager gets its list of objects.
 * The hook list outlives the scene, so hooks apply again on each build.
 */
#include "scenes/menu_scene.h"

#include "audio/audio_manager.h"
#include "economy/display_settings.h"
#include "frame/awake_manager.h"
#include "frame/price_text.h"
#include "frame/update_manager.h"
#include "menu/credits_controller.h"
#include "menu/main_menu_manager.h"
#include "menu/main_menu_ui_manager.h"
#include "menu/system_language.h"
#include "platform/render/ui_rect.h"
#include "scenes/game_scene.h"
#include "scenes/game_scene_hooks.h"
#include "scenes/menu_widgets.h"
#include "scenes/menu_windows.h"
#include "scenes/save_notice.h"
#include "scenes/text_size.h"
#include "toolkit/magic_button.h"
#include "toolkit/magic_input_manager.h"
#include "toolkit/set_content_size_by_text.h"
#include "toolkit/shrink_to_fit.h"
#include "toolkit/text_resizer.h"

namespace pizzeria {
namespace {
using platform::render::UiRect;

// A name lets a later registration replace the hook; an empty name marks one that cannot be
// replaced.
struct NamedHook {
    std::string name;
    MenuSceneHook hook;
};
// The list is made on the first call, so hooks can be added during static initialisation whatever
// the order of the source files.
std::vector<NamedHook>& Hooks() {
    static std::vector<NamedHook> hooks;
    return hooks;
}

constexpr float kGameVersion = 1.0f;

// The body's text length varies with the language, so the sizes form a chain: the resizer works on
// the body's height, and the panel takes its size from the body's rect. The panel's sizer is also
// listed with the UI manager.
void BuildNewsWindow(MenuWidgets& ui, MenuSceneParts& parts) {
    WindowView news = ui.Window(parts.canvas, "NewsWindow", {900, 900}, "What's new", "news_title");
    parts.ui->newsWindowAnim = news.anim;
    Text* body = ui.Label(news.panel, "Body",
                          "Managers now keep your kitchens busy while you are away, the menu speaks six languages, "
                          "and the richest chefs can start over with a golden pizza.",
                          "news_body", {0, 0}, {800, 500}, 40);
    auto* sizer = body->gameObject().AddComponent<TextResizer>();
    sizer->text = body;
    sizer->controlAxes = TextResizer::Mode::Vertical;
    sizer->padding = {0, 60};  // room for a line more when the real font runs wider than measured
    auto* panelSize = news.panel->AddComponent<SetContentSizeByText>();
    panelSize->rt = body->gameObject().GetComponent<UiRect>();
    parts.ui->contentsSize.push_back(panelSize);
    // Tied to the middle of the panel's bottom edge and 90 units above it, so it keeps its place
    // when the panel's height changes.
    ui.Button(news.panel, "OkButton", {0, 90}, {300, 110}, "OK", "ok", Trigger(news.anim, "Close"), {0.5f, 0});
}

// Needs parts.credits to be set already: the controller lives on the UI manager's object, and here
// it gets the animator and the text rect that it works on. The button that opens the window is
// connected in BuildMainButtons.
void BuildCreditsWindow(MenuWidgets& ui, MenuSceneParts& parts) {
    WindowView credits = ui.Window(parts.canvas, "CreditsWindow", {900, 1400}, "Credits", "credits");
    GameObject* viewport = ui.Object(credits.panel, "Viewport", {0, -60}, {820, 1160});
    Text* text = ui.Label(viewport, "Content",
                          "Pizzeria\n\nGame design and programming\nThe Pizzeria team\n\nArt, music and sounds\n"
                          "Made in code\n\nThank you for playing!",
                          "credits_body", {0, 0}, {800, 1100}, 40);
    CreditsController* controller = parts.credits;
    controller->anim = credits.anim;
    controller->contentRT = text->gameObject().GetComponent<UiRect>();
    // The window's own close button resets the scroll as well.
    credits.closeButton->onClickEvent.RemoveAllListeners();
    // With the window's own listener removed first, a press runs CloseCreditsButton alone and not
    // two closing actions.
    credits.closeButton->onClickEvent.AddListener(
        WhileAlive(controller, [](CreditsController& c) { c.CloseCreditsButton(); }));
}

// The display settings the pause card holds as well, stored in the same keys: how amounts are written, large
// text and reduced motion. Each press stores its choice at once; the game scene reads them when it is built.
Animator* BuildDisplayWindow(MenuWidgets& ui, GameObject* canvas) {
    // The animator is returned because the button that opens this window already stands on the
    // canvas; BuildMenuScene connects the two.
    WindowView v = ui.Window(canvas, "DisplayWindow", {900, 820}, "Display", "display");
    // No caption of its own, as it carries two texts side by side. On a button 700 wide the label
    // covers x from -320 to 20 and the example from 30 to 310, so they do not overlap.
    MagicButton* notation = ui.Button(v.panel, "NotationButton", {0, 150}, {700, 140}, "", "");
    ui.Label(&notation->gameObject(), "Label", "Numbers", "numbers", {-150, 0}, {340, 80}, 44);
    Text* example = ui.PlainText(&notation->gameObject(), "Example", {170, 0}, {280, 80}, 48);
    // 12,345,678 in the chosen notation ("12.34M", "1.23e7", "12.34e6").
    auto showExample = [example] { example->text = PriceText::GetStringPrice(12345678); };
    // Called once now, so that the example shows the stored notation before the first press.
    showExample();
    // The lambda is captured by value, since the local one is gone when this function returns. The
    // notation has to change before the example is written again.
    notation->onClickEvent.AddListener(WhileAlive(&example->gameObject(), [showExample](GameObject&) {
        DisplaySettings::NextNotation();
        showExample();
    }));
    // A switch: its lamp at the right end is lit (with a tick) while motion is reduced.
    // Large text: stored, then the menu is built again at the new size.
    MagicButton* large = ui.Button(v.panel, "LargeTextButton", {0, -20}, {700, 140}, "", "", [] {
        // Store first, then load: the sizes are applied while the scene is being built, so the new
        // build must find the new setting. The load replaces this window too, which is why nothing
        // follows it.
        DisplaySettings::SetLargeText(!DisplaySettings::LargeText());
        SceneManager::LoadScene("MainMenuScene");
    });
    Text* largeLabel = ui.Label(&large->gameObject(), "Label", "Large text", "large_text", {-50, 0}, {540, 80}, 44);
    largeLabel->gameObject().GetComponent<ShrinkToFit>()->oneLine = true;
    // Flips the current flag. Unlike large text, this needs no new build of the menu.
    MagicButton* motion = ui.Button(v.panel, "ReducedMotionButton", {0, -190}, {700, 140}, "", "",
                                    [] { DisplaySettings::SetReducedMotion(!DisplaySettings::reducedMotion); });
    // Covers x from -320 to 220, which leaves 130 units free at the button's right end.
    Text* motionLabel = ui.Label(&motion->gameObject(), "Label", "Reduced motion", "reduced_motion", {-50, 0}, {540, 80}, 44);
    motionLabel->gameObject().GetComponent<ShrinkToFit>()->oneLine = true;
    return v.anim;
}

// Needs the menu, credits, audio and UI managers in parts, because the presses are bound to them
// here. The log-in, account, feedback and display buttons are only made here; BuildMenuScene
// connects them after their windows are built.
void BuildMainButtons(MenuWidgets& ui, MenuSceneParts& parts) {
    GameObject* canvas = parts.canvas;
    ui.PlainText(canvas, "Title", {0, 620}, {900, 220}, 120)->text = "Pizzeria";
    MainMenuManager* menu = parts.menu;
    ui.Button(canvas, "PlayButton", {0, 160}, {600, 190}, "Play", "play",
              WhileAlive(menu, [](MainMenuManager& m) { m.PlayButton(); }));
    CreditsController* credits = parts.credits;
    ui.Button(canvas, "CreditsButton", {0, -40}, {480, 120}, "Credits", "credits",
              WhileAlive(credits, [](CreditsController& c) { c.OpenCreditsButton(); }));
    parts.account.logInButton = ui.Button(canvas, "LogInButton", {-360, 840}, {300, 110}, "Log in", "log_in");
    // In the same place once logged in: the player's name, which opens the log-out pop-up.
    // Wider than the log-in button: the longest name there can be, at the smallest size texts are drawn.
    parts.account.accountChip = ui.Button(canvas, "AccountChip", {-310, 840}, {420, 110}, "", "");
    // 390 wide inside a chip of 420, which leaves 15 units on each side.
    parts.account.accountChipText = ui.PlainText(&parts.account.accountChip->gameObject(), "Name", {}, {390, 80}, 40);
    if (auto* fit = parts.account.accountChipText->gameObject().GetComponent<ShrinkToFit>()) {
        fit->oneLine = true;
        fit->wrapBelow = 0;  // a name stays on one line
        fit->cutShort = true;
    }
    // Hidden at first, because it covers the same spot as the log-in button and only one of them
    // should show.
    parts.account.accountChip->gameObject().SetActive(false);
    parts.leaderboard.openButton = ui.Button(canvas, "LeaderboardButton", {0, -200}, {480, 120}, "Leaderboard",
                                             "leaderboard");
    parts.feedback.openButton = ui.Button(canvas, "FeedbackButton", {0, -360}, {480, 120}, "Feedback", "feedback");

    GameObject* badge = ui.Object(canvas, "GoldenPizzaBox", {380, 840}, {240, 110}, false);
    badge->AddComponent<Image>()->color = MenuWidgets::kBadge;
    menu->pizzaBoxObj = badge;
    menu->goldenPizzaCountText = ui.PlainText(badge, "Count", {40, 0}, {140, 90}, 48);

    AudioManager* audio = parts.audio;
    MagicButton* music = ui.Button(canvas, "MusicButton", {-220, -620}, {150, 150}, "", "",
                                   WhileAlive(audio, [](AudioManager& a) { a.SetOnOffMusic(); }));
    // The button's own image is handed over as the icon, so the audio manager can show the state
    // on the button itself. The effects button below works the same way.
    audio->musicIcon = music->gameObject().GetComponent<Image>();
    ui.Label(canvas, "MusicLabel", "Music", "music", {-220, -730}, {220, 60}, 34);
    MagicButton* sfx = ui.Button(canvas, "SFXButton", {0, -620}, {150, 150}, "", "",
                                 WhileAlive(audio, [](AudioManager& a) { a.SetOnOffSFX(); }));
    audio->sfxIcon = sfx->gameObject().GetComponent<Image>();
    ui.Label(canvas, "SFXLabel", "Effects", "effects", {0, -730}, {220, 60}, 34);
    // Beside the sound switches: the display settings' window (opened by the window's builder).
    MagicButton* display = ui.Button(canvas, "DisplayButton", {220, -620}, {150, 150}, "", "");
    ui.PlainText(&display->gameObject(), "Sign", {}, {130, 110}, 64)->text = "Aa";
    ui.Label(canvas, "DisplayLabel", "Display", "display", {220, -730}, {220, 60}, 34);

    GameObject* flags = ui.Object(canvas, "Languages", {0, -850}, {1000, 110});
    MainMenuUIManager* m = parts.ui;
    struct Flag {
        const char* name;
        const char* code;  // shown on the flag, the same in every language
        void (MainMenuUIManager::*set)();
    };
    // The name serves as the object's name and as the end of the sprite's name, as in
    // "flag_Dutch". A new language needs a row here, a higher loop count and a new starting x.
    const Flag languages[] = {{"Dutch", "NL", &MainMenuUIManager::SetDutchButtton},
                              {"English", "EN", &MainMenuUIManager::SetEnglishButton},
                              {"French", "FR", &MainMenuUIManager::SetFrenchButton},
                              {"German", "DE", &MainMenuUIManager::SetGermanButton},
                              {"Italian", "IT", &MainMenuUIManager::SetItalianButton},
                              {"Spanish", "ES", &MainMenuUIManager::SetSpanishButton}};
    // The centres run from -412.5 to 412.5 in steps of 165, so the row is centred. Flags 140 wide
    // leave gaps of 25, and the outer edges at 482.5 stay inside the row's half width of 500.
    for (int i = 0; i < 6; ++i) {
        // Copied out of the table, which ends with this function, while the button's callback
        // lives on.
        auto set = languages[i].set;
        MagicButton* flag = ui.Button(flags, languages[i].name, {-412.5f + 165.0f * float(i), 0}, {140, 100}, "", "",
                                      WhileAlive(m, [set](MainMenuUIManager& manager) { (manager.*set)(); }));
        flag->gameObject().GetComponent<Image>()->sprite = std::string("flag_") + languages[i].name;
        ui.PlainText(&flag->gameObject(), "Code", {}, {140, 100}, 40)->text = languages[i].code;
    }
    // Under the buttons, while the save keeps nothing of this run.
    if (TextTranslations* notice = AddSaveNotice(ui.world(), canvas, {{{0.5f, 0.5f}, {0, -482}}, {{0.5f, 0.5f}, {-470, -232}}},
                                                 [](TextTranslations* later) {
                                                     // For a notice made after the build: the widgets'
                                                     // label list has been copied by then and the local
                                                     // parts are gone, so the running manager is looked
                                                     // up and given the label directly. A notice made at
                                                     // once goes through ui.labels instead.
                                                     if (auto* manager = MainMenuUIManager::Instance.get())
                                                         manager->textToTranslate.push_back(later);
                                                 }))
        ui.labels.push_back(notice);
}

// Runs on every load of the menu. The managers come before the buttons because the callbacks take
// their pointers, and the windows come before the listeners that open them.
void BuildMenuScene(World& world) {
    InstallTranslationTables();
    DisplaySettings::Apply();  // the notation, text size and motion the player chose
    MenuSceneParts parts;
    MenuWidgets ui(world);

    GameObject* updateObj = world.CreateGameObject("UpdateManager");
    updateObj->AddComponent<UpdateManager>();
    GameObject* inputObj = world.CreateGameObject("MagicInputManager");
    inputObj->AddComponent<MagicInputManager>();
    GameObject* audioObj = BuildAudioManager(world, GameSounds::MenuMusic);
    parts.audio = audioObj->GetComponent<AudioManager>();

    GameObject* menuObj = world.CreateGameObject("MainMenuManager");
    parts.menu = menuObj->AddComponent<MainMenuManager>();
    GameObject* uiObj = world.CreateGameObject("MainMenuUIManager");
    parts.ui = uiObj->AddComponent<MainMenuUIManager>();
    parts.ui->gameVersion = kGameVersion;

    // Shares the UI manager's object, so it needs no entry of its own in the awake list.
    parts.credits = uiObj->AddComponent<CreditsController>();

    // The buttons first, so every window draws over them and catches the pointer first.
    parts.canvas = ui.Stretched(nullptr, "Canvas");
    BuildMainButtons(ui, parts);
    BuildCreditsWindow(ui, parts);
    BuildNewsWindow(ui, parts);
    Animator* display = BuildDisplayWindow(ui, parts.canvas);
    // The display button is not kept in parts, so it is found by its path. If its name changes in
    // BuildMainButtons, the window is left without a button to open it.
    if (GameObject* button = FindSceneObject(world, "Canvas/DisplayButton"))
        button->GetComponent<MagicButton>()->onClickEvent.AddListener(Trigger(display, "Open"));
    // The window builders return a whole new struct, and assigning it overwrites the buttons
    // stored earlier. They are set aside here and put back after the assignment; the leaderboard
    // and feedback buttons below get the same treatment.
    MagicButton* logIn = parts.account.logInButton;
    MagicButton* chip = parts.account.accountChip;
    Text* chipText = parts.account.accountChipText;
    parts.account = BuildAccountWindow(ui, parts.canvas);
    parts.account.logInButton = logIn;
    parts.account.accountChip = chip;
    parts.account.accountChipText = chipText;
    chip->onClickEvent.AddListener(Trigger(parts.account.accountPopUp.anim, "Open"));
    parts.menu->accountWindowAnimator = parts.account.anim;
    MagicButton* leaderboard = parts.leaderboard.openButton;
    parts.leaderboard = BuildLeaderboardWindow(ui, parts.canvas);
    parts.leaderboard.openButton = leaderboard;
    MagicButton* feedback = parts.feedback.openButton;
    parts.feedback = BuildFeedbackWindow(ui, parts.canvas);
    parts.feedback.openButton = feedback;
    parts.devMessage = BuildDevMessageWindow(ui, parts.canvas);
    // The feedback window goes once a post went through: its button then does nothing until a scene load.
    logIn->onClickEvent.AddListener(Trigger(parts.account.anim, "Open"));
    feedback->onClickEvent.AddListener(Trigger(parts.feedback.anim, "Open"));

    // Set before the hooks run, so that a hook can append its own objects; the list is handed on
    // only at the end.
    parts.awake = {updateObj, inputObj, audioObj, menuObj, uiObj};
    // A copy: labels added to ui.labels after this line do not reach the manager, so every widget
    // with a translated text must be made above it.
    parts.ui->textToTranslate = ui.labels;  // a hook may add its own labels
    // Looping over the copy keeps the iteration valid when a hook registers another one and the
    // stored list grows. The newcomer first runs on the next build.
    const auto hooks = Hooks();  // a hook may add another
    for (const auto& h : hooks) h.hook(world, parts);
    GrowTextsForSize(world);  // after the dressing: every label as it is drawn
    // Made last, when the hooks have finished with the list.
    world.CreateGameObject("AwakeManager")->AddComponent<AwakeManager>()->objs = parts.awake;
}
}  // namespace

void RegisterMenuScene(World& world) { world.RegisterScene("MainMenuScene", 0, BuildMenuScene); }

// Registering a known name again replaces that hook where it stands: after "a", "b" and a new "a",
// the new "a" still runs before "b". Unnamed hooks are appended each time, so adding one twice
// runs it twice. A menu that is already built does not change until its next load.
void AddMenuSceneHook(MenuSceneHook hook, const std::string& name) {
    if (!name.empty())
        for (auto& h : Hooks())
            if (h.name == name) {
                h.hook = std::move(hook);
                // Leaves before the append below, which would otherwise add an emptied hook under
                // the same name.
                return;
            }
    Hooks().push_back({name, std::move(hook)});
}

// Affects later builds only; what the hooks have added to a menu on screen stays.
void ClearMenuSceneHooks() { Hooks().clear(); }

}  // namespace pizzeria
