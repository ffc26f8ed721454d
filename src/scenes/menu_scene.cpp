#include "scenes/menu_scene.h"

#include "audio/audio_manager.h"
#include "frame/awake_manager.h"
#include "frame/update_manager.h"
#include "menu/credits_controller.h"
#include "menu/main_menu_manager.h"
#include "menu/main_menu_ui_manager.h"
#include "menu/system_language.h"
#include "platform/render/ui_rect.h"
#include "scenes/game_scene_hooks.h"
#include "scenes/menu_widgets.h"
#include "scenes/menu_windows.h"
#include "toolkit/magic_button.h"
#include "toolkit/magic_input_manager.h"
#include "toolkit/set_content_size_by_text.h"
#include "toolkit/text_resizer.h"

namespace pizzeria {
namespace {
using platform::render::UiRect;

std::vector<MenuSceneHook>& Hooks() {
    static std::vector<MenuSceneHook> hooks;
    return hooks;
}

constexpr float kGameVersion = 1.0f;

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
    auto* panelSize = news.panel->AddComponent<SetContentSizeByText>();
    panelSize->rt = body->gameObject().GetComponent<UiRect>();
    parts.ui->contentsSize.push_back(panelSize);
    Animator* anim = news.anim;
    ui.Button(news.panel, "OkButton", {0, -330}, {300, 110}, "OK", "ok", [anim] { anim->SetTrigger("Close"); });
}

void BuildCreditsWindow(MenuWidgets& ui, MenuSceneParts& parts, GameObject* holder) {
    WindowView credits = ui.Window(parts.canvas, "CreditsWindow", {900, 1400}, "Credits", "credits");
    GameObject* viewport = ui.Object(credits.panel, "Viewport", {0, -60}, {820, 1160});
    Text* text = ui.Label(viewport, "Content",
                          "Pizzeria\n\nGame design and programming\nThe Pizzeria team\n\nArt, music and sounds\n"
                          "Made in code\n\nThank you for playing!",
                          "credits_body", {0, 0}, {800, 1100}, 40);
    auto* controller = holder->AddComponent<CreditsController>();
    controller->anim = credits.anim;
    controller->contentRT = text->gameObject().GetComponent<UiRect>();
    parts.credits = controller;
    // The window's own close button resets the scroll as well.
    credits.closeButton->onClickEvent.RemoveAllListeners();
    credits.closeButton->onClickEvent.AddListener([controller] { controller->CloseCreditsButton(); });
}

void BuildMainButtons(MenuWidgets& ui, MenuSceneParts& parts) {
    GameObject* canvas = parts.canvas;
    ui.PlainText(canvas, "Title", {0, 620}, {900, 220}, 120)->text = "Pizzeria";
    MainMenuManager* menu = parts.menu;
    ui.Button(canvas, "PlayButton", {0, 160}, {600, 190}, "Play", "play", [menu] { menu->PlayButton(); });
    CreditsController* credits = parts.credits;
    ui.Button(canvas, "CreditsButton", {0, -40}, {480, 120}, "Credits", "credits",
              [credits] { credits->OpenCreditsButton(); });

    GameObject* badge = ui.Object(canvas, "GoldenPizzaBox", {380, 840}, {240, 110}, false);
    badge->AddComponent<Image>();
    menu->pizzaBoxObj = badge;
    menu->goldenPizzaCountText = ui.PlainText(badge, "Count", {40, 0}, {140, 90}, 48);

    AudioManager* audio = parts.audio;
    MagicButton* music = ui.Button(canvas, "MusicButton", {-110, -620}, {150, 150}, "", "",
                                   [audio] { audio->SetOnOffMusic(); });
    audio->musicIcon = music->gameObject().GetComponent<Image>();
    ui.Label(canvas, "MusicLabel", "Music", "music", {-110, -730}, {220, 60}, 34);
    MagicButton* sfx = ui.Button(canvas, "SFXButton", {110, -620}, {150, 150}, "", "", [audio] { audio->SetOnOffSFX(); });
    audio->sfxIcon = sfx->gameObject().GetComponent<Image>();
    ui.Label(canvas, "SFXLabel", "Effects", "effects", {110, -730}, {220, 60}, 34);

    GameObject* flags = ui.Object(canvas, "Languages", {0, -850}, {1000, 110});
    MainMenuUIManager* m = parts.ui;
    const std::pair<const char*, void (MainMenuUIManager::*)()> languages[] = {
        {"Dutch", &MainMenuUIManager::SetDutchButtton},     {"English", &MainMenuUIManager::SetEnglishButton},
        {"French", &MainMenuUIManager::SetFrenchButton},    {"German", &MainMenuUIManager::SetGermanButton},
        {"Italian", &MainMenuUIManager::SetItalianButton},  {"Spanish", &MainMenuUIManager::SetSpanishButton}};
    for (int i = 0; i < 6; ++i) {
        auto set = languages[i].second;
        MagicButton* flag = ui.Button(flags, languages[i].first, {-412.5f + 165.0f * float(i), 0}, {140, 100}, "", "",
                                      [m, set] { (m->*set)(); });
        flag->gameObject().GetComponent<Image>()->sprite = std::string("flag_") + languages[i].first;
    }
}

void BuildMenuScene(World& world) {
    InstallLanguageServices();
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

    parts.canvas = ui.Stretched(nullptr, "Canvas");
    BuildCreditsWindow(ui, parts, uiObj);
    BuildMainButtons(ui, parts);
    BuildNewsWindow(ui, parts);
    parts.account = BuildAccountWindow(ui, parts.canvas);
    parts.menu->accountWindowAnimator = parts.account.anim;
    parts.leaderboard = BuildLeaderboardWindow(ui, parts.canvas);
    parts.feedback = BuildFeedbackWindow(ui, parts.canvas);
    Animator* feedbackAnim = parts.feedback.anim;
    parts.feedback.openButton->onClickEvent.AddListener([feedbackAnim] { feedbackAnim->SetTrigger("Open"); });
    parts.devMessage = BuildDevMessageWindow(ui, parts.canvas);

    parts.awake = {updateObj, inputObj, audioObj, menuObj, uiObj};
    parts.ui->textToTranslate = ui.labels;  // a hook may add its own labels
    for (auto& hook : Hooks()) hook(world, parts);
    world.CreateGameObject("AwakeManager")->AddComponent<AwakeManager>()->objs = parts.awake;
}
}  // namespace

void RegisterMenuScene(World& world) { world.RegisterScene("MainMenuScene", 0, BuildMenuScene); }

void AddMenuSceneHook(MenuSceneHook hook) { Hooks().push_back(std::move(hook)); }

void ClearMenuSceneHooks() { Hooks().clear(); }

}  // namespace pizzeria
