/*
 * Turns an already built menu scene into a drawn one: objects are found by their path-like names,
 * their images are made transparent and art components are attached to draw instead.
 * DressMenuScene runs the passes: backdrop and title, then buttons, entries and windows, then
 * texts and credits, and last the two kinds of layout, which rely on objects and components the
 * earlier passes made. MenuLayout then moves the title screen's elements whenever the screen's
 * size changes, while five windows get a wide shape through ScreenShapeLayout and WindowMotion.
 * InstallMenuArt hooks all of this to the building of the menu scene.
 */
#include "scenes/art/menu_dressing.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_so.h"
#include "economy/display_settings.h"
#include "frame/game_seams.h"
#include "menu/text_translations.h"
#include "platform/render/ui_rect.h"
#include "scenes/art/menu_art.h"
#include "scenes/art/screen_shape_layout.h"
#include "scenes/art/ui_art.h"
#include "scenes/field_focus.h"
#include "scenes/game_scene.h"
#include "scenes/menu_scene.h"
#include "toolkit/input_field.h"
#include "toolkit/magic_button.h"
#include "toolkit/set_content_size_by_text.h"
#include "toolkit/window_panel.h"

namespace pizzeria {
namespace {
using platform::render::UiRect;
using art::ButtonArt;
namespace ink = art::ink;

const Color kInk = ink::woodDark;

// The length test comes first because the sizes are unsigned: with a tail longer than s the
// subtraction would wrap round to a huge position.
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The search starts at the parent, so a component on the object itself does not count: a window is
// not under itself.
template <class T>
bool Under(GameObject& o) {
    for (Transform* t = o.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<T>()) return true;
    return false;
}

// The child's name repeats its parent's, so "Backdrop" made under "Canvas" is later found as
// "Canvas/Backdrop". It is no raycast target, so it does not take the pointer from the buttons.
GameObject* Decoration(World& world, GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
    GameObject* o = world.CreateGameObject(parent->name() + "/" + name, parent);
    auto* rt = o->AddComponent<UiRect>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    rt->raycastTarget = false;
    return o;
}

// Accepts null, for objects without an Image. Only the alpha changes; the sprite stays, and the
// sound switches still read their state from it.
void Hide(Image* image) {
    if (image) image->color.a = 0;  // still what the pointer hits; the art draws the looks
}

void DressFlag(GameObject& o) {
    static const std::pair<const char*, art::FlagArt::Country> kCountries[] = {
        {"Dutch", art::FlagArt::Country::Dutch},     {"English", art::FlagArt::Country::English},
        {"French", art::FlagArt::Country::French},   {"German", art::FlagArt::Country::German},
        {"Italian", art::FlagArt::Country::Italian}, {"Spanish", art::FlagArt::Country::Spanish}};
    // Runs parallel to kCountries: entry i of both must be the same language, as the loop takes
    // the flag from one and the code from the other.
    static const int kCodes[] = {LanguageCode::Dutch,  LanguageCode::English, LanguageCode::French,
                                 LanguageCode::German, LanguageCode::Italian, LanguageCode::Spanish};
    for (int i = 0; i < 6; ++i) {
        if (!EndsWith(o.name(), std::string("/") + kCountries[i].first)) continue;
        auto* flag = o.AddComponent<art::FlagArt>();
        flag->country = kCountries[i].second;
        const int code = kCodes[i];
        // The code is copied into the function and the language is asked at each call, so the flag
        // follows a later change of language without being dressed again.
        flag->chosen = [code] { return LanguageTables::ChosenLanguage() == code; };
        Hide(o.GetComponent<Image>());
        // A code written on the flag moves under it, small.
        for (Transform* t : o.transform().children())
            if (auto* text = t->gameObject().GetComponent<Text>()) {
                text->fontSize = 26;
                t->gameObject().GetComponent<UiRect>()->anchoredPosition = {0, -72};
            }
    }
}

// The looks follow from the name, and the order of the tests matters. Sound switches and flags
// return before a ButtonArt is added, and a button that matches no colour branch keeps ButtonArt's
// own defaults.
void DressButton(GameObject& o) {
    const std::string& n = o.name();
    Hide(o.GetComponent<Image>());
    if (EndsWith(n, "Canvas/MusicButton") || EndsWith(n, "Canvas/SFXButton")) {
        auto* sw = o.AddComponent<art::SoundSwitchArt>();
        sw->music = EndsWith(n, "MusicButton");
        Image* icon = o.GetComponent<Image>();
        // On means that the transparent Image does not show the off sprite of its kind. The
        // function keeps a pointer to that Image, so the Image must stay on the object as long as
        // the art does.
        sw->on = [icon, music = sw->music] {
            const AudioSO& s = AudioSO::Shared();
            return icon->sprite != (music ? s.MusicOff : s.SFXOff);
        };
        return;
    }
    if (n.find("/Languages/") != std::string::npos) return DressFlag(o);
    auto* art = o.AddComponent<ButtonArt>();
    if (EndsWith(n, "/CloseButton")) {
        art->icon = ButtonArt::Icon::Close;
        art->fill = ink::tomato, art->edge = ink::brickDark;
    } else if (EndsWith(n, "Canvas/PlayButton")) {
        art->fill = ink::green, art->edge = ink::greenDark;
    } else if (EndsWith(n, "Canvas/LogInButton") || EndsWith(n, "Canvas/AccountChip")) {
        // These two and the play button are named before the general test for children of the
        // canvas below, which would otherwise paint them tomato. "Canvas/CreditsButton" matches
        // none of the earlier names and does end up there.
        art->fill = ink::blue, art->edge = ink::blueDark;
    } else if (o.transform().parent() && o.transform().parent()->gameObject().name() == "Canvas") {
        art->fill = ink::tomato, art->edge = ink::brickDark;
    } else if (EndsWith(n, "/DisplayWindow/Panel/LargeTextButton")) {
        art->fill = ink::blue, art->edge = ink::blueDark;
        art->switchedOn = [] { return DisplaySettings::LargeText(); };
    } else if (EndsWith(n, "/DisplayWindow/Panel/ReducedMotionButton")) {
        art->fill = ink::blue, art->edge = ink::blueDark;
        art->switchedOn = [] { return DisplaySettings::reducedMotion; };
    } else if (EndsWith(n, "/DisplayWindow/Panel/NotationButton")) {
        art->fill = ink::gold, art->edge = ink::goldDark, art->textColor = ink::outline;
    }
    // Comes after the branches because the notation button changes textColor. Only texts directly
    // under the button are reached.
    for (Transform* t : o.transform().children())
        if (auto* text = t->gameObject().GetComponent<Text>()) text->color = art->textColor;
}

// Works on two objects: the panel gets the card's art, while the window around it gets the motion
// and the shield. A window without a panel is left as it is.
void DressWindow(GameObject& window) {
    auto* panel = window.GetComponent<WindowPanel>();
    if (!panel || !panel->panel) return;
    GameObject& p = *panel->panel;
    Hide(p.GetComponent<Image>());
    auto* art = p.AddComponent<art::MenuPanelArt>();
    // The ribbon is drawn only if a direct child of the panel is its title.
    art->ribbon = false;
    for (Transform* t : p.transform().children())
        if (EndsWith(t->gameObject().name(), "/Title")) art->ribbon = true;
    if (!window.GetComponent<CanvasGroup>()) window.AddComponent<CanvasGroup>();
    auto* motion = window.AddComponent<art::WindowMotion>();
    motion->panelSize = p.GetComponent<UiRect>()->sizeDelta;
    // The size above is a copy taken now; a panel sized by its text also hands over its rect, from
    // which the present size can be read.
    if (p.GetComponent<SetContentSizeByText>()) motion->sizedPanel = p.GetComponent<UiRect>();
    // Well past the screen's edges, so that even shrunk to its smallest it covers the whole screen.
    window.GetComponent<UiRect>()->sizeDelta = {4000, 4000};
    window.AddComponent<art::MotionShield>();
}

void DressField(InputField& field) {
    GameObject& o = field.gameObject();
    Hide(o.GetComponent<Image>());
    o.AddComponent<art::FieldArt>();
    o.AddComponent<FieldFocus>()->field = &field;
    // DressPanelText skips texts under an entry, so these two colours last, the placeholder in the
    // same ink at 45% opacity.
    if (field.textComponent) field.textComponent->color = kInk;
    if (field.placeholder) field.placeholder->color = {kInk.r, kInk.g, kInk.b, 0.45f};
}

// Texts on a window's card are dark; its title sits white on the ribbon.
void DressPanelText(Text& text) {
    GameObject& o = text.gameObject();
    // Labels of buttons and texts of entries have their colours from DressButton and DressField.
    if (Under<MagicButton>(o) || Under<InputField>(o)) return;
    // Only a title directly under the panel is white: a name ending in "/Panel/SignUp/Title" does
    // not match and gets the dark ink.
    const bool title = EndsWith(o.name(), "/Panel/Title");
    text.color = title ? ink::white : kInk;
}

void DressCredits(World& world) {
    GameObject* content = FindSceneObject(world, "Canvas/CreditsWindow/Panel/Viewport/Content");
    if (!content) return;
    content->AddComponent<art::CreditsTextArt>();
    content->GetComponent<UiRect>()->raycastTarget = false;
    // DressPanelText sets a text's whole colour, alpha included, so this has to run after it or
    // the text would show again beside its drawn copy.
    if (auto* t = content->GetComponent<Text>()) t->color.a = 0;
}

// A wide screen has half the height of a tall one at the same interface scale: a window shrunk to fit it would
// draw every text smaller. The tall windows take a shape of their own there, wider or with less room between
// their parts, so that their texts keep the size they have upright.
struct WidePart {
    const char* name;  // under the window's panel
    Vec2 position;
    Vec2 size{-1, -1};  // negative: as it is
};
// One window's wide shape: its name under the canvas, its panel's size and the parts that change.
// A part not listed keeps its anchored position and size.
struct WideWindow {
    const char* name;
    Vec2 panel;
    std::vector<WidePart> parts;
};

// Must run after DressWindow, since a window without a WindowMotion is skipped.
void AddWideWindows(World& world) {
    // At most 830 units high: a window of the height a 2:1 screen has room for keeps its size there too.
    const WideWindow windows[] = {
        // Log in at the left, the sign-up form (or the recovery form in its place) at the right, its entries closer.
        {"AccountWindow",
         {1860, 830},
         {{"LogIn", {-460, 20}},
          {"SignUp", {460, -60}},
          {"SignUp/Title", {0, 285}},
          {"SignUp/UserName", {0, 180}},
          {"SignUp/Email", {0, 60}},
          {"SignUp/Password", {0, -60}},
          {"SignUp/RepeatPassword", {0, -180}},
          {"SignUp/SignUpButton", {0, -290}},
          {"Recover", {460, -60}},
          {"ErrorText", {-460, -300}},
          {"SuccessText", {-460, -300}},
          {"LoggingIn", {-460, -300}},
          {"Waiting", {-460, -300}}}},
        // Fewer rows in view at once; they scroll as before.
        {"LeaderboardWindow", {940, 830}, {{"Viewport", {0, -50}, {880, 610}}}},
        {"CreditsWindow", {900, 830}, {{"Viewport", {0, -50}, {820, 610}}, {"Viewport/Content", {0, 0}, {800, 560}}}},
        {"FeedbackWindow",
         {940, 830},
         {{"Question", {0, 205}},
          {"FeedbackField", {0, 75}},
          {"MailField", {0, -50}},
          {"SendButton", {0, -175}},
          {"Sending", {0, -275}},
          {"ErrorMessage", {0, -360}}}},
        // The message has the width of the screen, so it takes fewer lines.
        {"MessageFromDevWindow", {1500, 830}, {{"Message", {0, 10}, {1400, 480}}, {"RateButton", {0, -330}}}},
    };
    for (const WideWindow& w : windows) {
        GameObject* window = FindSceneObject(world, std::string("Canvas/") + w.name);
        GameObject* panel = FindSceneObject(world, std::string("Canvas/") + w.name + "/Panel");
        auto* motion = window ? window->GetComponent<art::WindowMotion>() : nullptr;
        if (!motion || !panel) continue;
        auto* layout = window->AddComponent<art::ScreenShapeLayout>();
        auto* panelRect = panel->GetComponent<UiRect>();
        // Read before any turn, so this is the size the panel was built with, and the one the
        // motion gets back when the screen is upright again.
        const Vec2 tall = panelRect->sizeDelta, wide = w.panel;
        layout->Add(panelRect, {panelRect->anchorMin, panelRect->anchoredPosition, wide});
        for (const WidePart& part : w.parts)
            if (GameObject* o = FindSceneObject(world, panel->name() + "/" + part.name)) {
                auto* r = o->GetComponent<UiRect>();
                // Only size.x decides whether the part keeps its size, so an entry gives both
                // numbers or neither. "SignUp/Title" keeps its own, while the leaderboard's
                // "Viewport" becomes 880 by 610.
                layout->Add(r, {r->anchorMin, part.position, part.size.x < 0 ? r->sizeDelta : part.size});
            }
        // The motion has its own copy of the panel's size, which must change with the layout.
        // Everything is captured by value because the table is local and gone by the time of the
        // call.
        layout->onTurn = [motion, tall, wide](bool isWide) { motion->panelSize = isWide ? wide : tall; };
        motion->UseLayout(layout);
    }
}

// Takes each object's present position as the portrait one, so it must run once the title art is
// placed and before MenuLayout first moves anything. "Canvas/TitleArt" is stored as {0, 480} and
// {-470, 160}; names not found are left out.
void AddLayout(World& world, GameObject* canvas) {
    auto* layout = canvas->AddComponent<MenuLayout>();
    const std::pair<const char*, Vec2> landscape[] = {
        {"Canvas/Title", {-470, 300}},           {"Canvas/TitleArt", {-470, 160}},
        {"Canvas/LogInButton", {-780, 470}},     {"Canvas/AccountChip", {-730, 470}},
        {"Canvas/GoldenPizzaBox", {790, 470}},
        {"Canvas/PlayButton", {470, 250}},       {"Canvas/CreditsButton", {470, 70}},
        {"Canvas/LeaderboardButton", {470, -80}}, {"Canvas/FeedbackButton", {470, -230}},
        {"Canvas/MusicButton", {250, -390}},     {"Canvas/MusicLabel", {250, -500}},
        {"Canvas/SFXButton", {470, -390}},       {"Canvas/SFXLabel", {470, -500}},
        {"Canvas/DisplayButton", {690, -390}},   {"Canvas/DisplayLabel", {690, -500}},
        {"Canvas/Languages", {-470, -430}},
    };
    for (const auto& [name, place] : landscape)
        if (GameObject* o = FindSceneObject(world, name))
            layout->places[name] = {o->GetComponent<UiRect>()->anchoredPosition, place};
}
}  // namespace

void MenuLayout::Update() {
    const Vec2 screen = UiRect::screenUnits;
    // screen_ starts at {-1, -1}, so the first update lays everything out; later ones do nothing
    // until the size changes.
    if (screen == screen_) return;
    screen_ = screen;
    const bool wide = screen.x > screen.y;
    // Each table is drawn for a 16:9 screen, which shows it as drawn; a narrower or shorter one draws it closer
    // together, and an element that would still reach past an edge is brought a little inside it.
    const Vec2 design = wide ? Vec2{1920, 1080} : Vec2{1080, 1920};
    // Capped at 1, so a larger screen never spreads the table out. On a 1920 by 960 screen k.y is
    // 960 / 1080, about 0.89, and a label at y -500 moves to about -444.
    const Vec2 k{std::min(1.0f, screen.x / design.x), std::min(1.0f, screen.y / design.y)};
    const bool closer = k.x < 1 || k.y < 1;
    constexpr float kMargin = 10;
    World* world = World::Current();
    // Positions are worked out afresh from the stored places, so repeated turns add up no error.
    // Objects are looked up by name each time, and a missing one is skipped.
    for (const auto& [name, place] : places)
        if (GameObject* o = world ? FindSceneObject(*world, name) : nullptr)
            if (auto* rt = o->GetComponent<UiRect>()) {
                const Vec2 p = wide ? place.second : place.first;
                Vec2 at{p.x * k.x, p.y * k.y};
                // How far the element's centre may lie from the screen's centre with its edges
                // still inside, for an element anchored and pivoted at the centre.
                const Vec2 room{screen.x / 2 - rt->sizeDelta.x / 2, screen.y / 2 - rt->sizeDelta.y / 2};
                if (closer && room.x > kMargin && std::abs(at.x) > room.x) at.x = std::copysign(room.x - kMargin, at.x);
                // On a screen 960 high an element 200 high has room.y 480 - 100 = 380, so one at
                // -444 is brought to -370, copysign keeping it on its side. One too large to leave
                // more than the margin stays at its scaled place.
                if (closer && room.y > kMargin && std::abs(at.y) > room.y) at.y = std::copysign(room.y - kMargin, at.y);
                rt->anchoredPosition = at;
            }
}

void DressMenuScene(World& world, MenuSceneParts& parts) {
    GameObject* canvas = parts.canvas;
    // The backdrop doubles as the mark of a dressed scene; without this test a second run would
    // add every art component again.
    if (!canvas || FindSceneObject(world, "Canvas/Backdrop")) return;
    Decoration(world, canvas, "Backdrop", {}, {})->AddComponent<art::MenuBackdropArt>()->sortingOrder = -100;
    auto* backdrop = FindSceneObject(world, "Canvas/Backdrop")->GetComponent<UiRect>();
    // Anchored to opposite corners with a size of zero, the backdrop stretches with the canvas.
    backdrop->anchorMin = {0, 0};
    backdrop->anchorMax = {1, 1};
    Decoration(world, canvas, "TitleArt", {0, 480}, {900, 500})->AddComponent<art::TitleArt>()->sortingOrder = -1;
    if (GameObject* title = FindSceneObject(world, "Canvas/Title")) {
        auto* t = title->GetComponent<Text>();
        t->fontSize = 118;
        t->color = ink::white;
    }
    if (GameObject* badge = FindSceneObject(world, "Canvas/GoldenPizzaBox")) {
        Hide(badge->GetComponent<Image>());
        auto* art = badge->AddComponent<ButtonArt>();
        art->icon = ButtonArt::Icon::GoldenPizza;
        art->fill = ink::gold, art->edge = ink::goldDark;
    }
    for (const auto& o : world.objects()) {
        // Comparing rfind from position 0 with 0 tests for a name that starts with "Canvas", so
        // objects outside the menu's canvas are left alone.
        if (o->IsDestroyed() || o->name().rfind("Canvas", 0) != 0) continue;
        if (o->GetComponent<MagicButton>()) DressButton(*o);
        if (auto* field = o->GetComponent<InputField>()) DressField(*field);
        if (o->GetComponent<WindowPanel>()) DressWindow(*o);
    }
    for (const auto& o : world.objects())
        if (auto* text = o->GetComponent<Text>(); text && Under<WindowPanel>(*o)) DressPanelText(*text);
    DressCredits(world);
    AddLayout(world, canvas);
    AddWideWindows(world);
    art::OutlineTexts(world);
}

void InstallMenuArt() { AddMenuSceneHook(DressMenuScene, "dressing"); }

}  // namespace pizzeria
