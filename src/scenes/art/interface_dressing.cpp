#include <algorithm>
#include <memory>

#include "game/game_manager.h"
#include "game/display_card.h"
#include "game/import_card.h"
#include "game/pause_card.h"
#include "game/statistics_card.h"
#include "management_ui/game_ui_manager.h"
#include "management_ui/golden_pizza_card.h"
#include "management_ui/level_up_windows.h"
#include "platform/render/drawable.h"
#include "platform/render/ui_rect.h"
#include "production/golden_pizza.h"
#include "production/offline_earnings_manager.h"
#include "menu/text_translations.h"
#include "scenes/art/feedback_art.h"
#include "scenes/art/game_scene_art.h"
#include "scenes/art/screen_shape_layout.h"
#include "scenes/art/ui_art.h"
#include "scenes/game_scene.h"
#include "scenes/tap_action.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/camera_movement.h"
#include "toolkit/modal_input.h"
#include "toolkit/shrink_to_fit.h"

namespace pizzeria {
namespace {
using namespace platform::render;
using art::ButtonArt;
namespace ink = art::ink;

UiRect* Ui(GameObject* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    if (!o) return nullptr;
    auto* r = o->GetComponent<UiRect>();
    if (!r) r = o->AddComponent<UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

Text* Label(GameObject* o, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize, Color color, HAlign align = HAlign::Center) {
    if (!o) return nullptr;
    Ui(o, anchor, pos, size);
    auto* t = o->GetComponent<Text>();
    if (t) t->fontSize = fontSize, t->color = color;
    auto* layout = o->GetComponent<TextLayoutOptions>();
    if (!layout) layout = o->AddComponent<TextLayoutOptions>();
    layout->hAlign = align;
    return t;
}

Text* LabelOf(Text* t, Vec2 pos, Vec2 size, float fontSize, Color color) {
    return t ? Label(&t->gameObject(), {0.5f, 0.5f}, pos, size, fontSize, color) : nullptr;
}

ButtonArt* Button(World& world, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, std::string label,
                  std::function<void()> onPress) {
    GameObject* o = world.CreateGameObject(parent->name() + "/" + name, parent);
    Ui(o, {0.5f, 0.5f}, pos, size);
    auto* art = o->AddComponent<ButtonArt>();
    art->label = std::move(label);
    o->AddComponent<TapAction>()->onClick = std::move(onPress);
    return art;
}

ButtonArt* DressAsButton(GameObject* o, std::string label, std::function<void()> onPress) {
    if (!o) return nullptr;
    auto* art = o->AddComponent<ButtonArt>();
    art->label = std::move(label);
    if (onPress) o->AddComponent<TapAction>()->onClick = std::move(onPress);
    else o->GetComponent<UiRect>()->raycastTarget = false;
    return art;
}

GameObject* Named(GameObject* parent, const std::string& name) {
    for (Transform* t : parent->transform().children())
        if (t->gameObject().name() == parent->name() + "/" + name) return &t->gameObject();
    return nullptr;
}

// A label that a translation or a large amount may lengthen shrinks to keep to its plate.
void FitToPlate(GameObject* label) {
    if (!label) return;
    auto* t = label->GetComponent<Text>();
    if (t && !label->GetComponent<ShrinkToFit>()) label->AddComponent<ShrinkToFit>()->text = t;
}

// A translated label the toolkit added (the title, a row's name, a button's word) takes the place of the
// art's own English text; false when there is none.
bool PlaceLabel(GameObject* parent, const std::string& name, GameObject* into, Vec2 pos, Vec2 size, float fontSize,
                Color color, HAlign align = HAlign::Center) {
    GameObject* o = parent ? Named(parent, name) : nullptr;
    if (!o) return false;
    if (into) o->transform().SetParent(&into->transform(), false);
    Label(o, {0.5f, 0.5f}, pos, size, fontSize, color, align);
    FitToPlate(o);  // a longer translation shrinks instead of running past its plate
    return true;
}

// The room a button of this size leaves its words: right of its icon, left of its lamp, inside its round ends.
Rect WordsRoom(const ButtonArt* b, Vec2 size) {
    const Rect r{-size.x / 2, -size.y / 2, size.x, size.y};
    float left = r.x + 20, right = r.x + r.w - 20;
    if (const Rect icon = b->IconArea(r); icon.w > 0) left = icon.x + icon.w + 8;
    if (const Rect lamp = b->LampArea(r); lamp.w > 0) right = lamp.x - 8;
    return {left, r.y, right - left, r.h};
}

ButtonArt* Red(ButtonArt* b) {
    b->fill = ink::tomato, b->edge = Hex(0xa8321f);
    return b;
}
ButtonArt* Gold(ButtonArt* b) {
    b->fill = ink::gold, b->edge = ink::goldDark, b->textColor = ink::outline;
    return b;
}
ButtonArt* Blue(ButtonArt* b) {
    b->fill = ink::blue, b->edge = ink::blueDark;
    return b;
}

// The red cross in a window's top right corner, clear of its title ribbon.
void CloseButton(World& world, GameObject* window, Vec2 panel, std::function<void()> onPress) {
    constexpr Vec2 kSize{110, 110};
    Red(Button(world, window, "Close", art::WindowArt::CloseButtonAt(panel, kSize), kSize, "", std::move(onPress)))->icon =
        ButtonArt::Icon::Close;
}

// A window over the whole screen (a little more, so a shrunken one still covers it) in the overlay.
art::WindowMotion* MakeWindow(GameObject* w, GameObject* overlay, Vec2 panel, std::string title,
                              std::vector<art::WindowArt::Row> rows) {
    w->transform().SetParent(&overlay->transform(), false);
    auto* r = Ui(w, {0, 0}, {0, 0}, {1200, 1200});
    r->anchorMax = {1, 1};
    w->AddComponent<CanvasGroup>()->alpha = 0;
    auto* art = w->AddComponent<art::WindowArt>();
    art->panelSize = panel;
    art->title = std::move(title);
    art->rows = std::move(rows);
    auto* motion = w->AddComponent<art::WindowMotion>();
    motion->panelSize = panel;
    motion->dockWhenWide = true;
    motion->Apply();
    return motion;
}

// A window that stays in the middle of a wide screen too (one dressed on a wide screen was docked).
void KeepCentred(art::WindowMotion* motion) {
    motion->dockWhenWide = false;
    motion->gameObject().GetComponent<UiRect>()->anchoredPosition = {};
}

// A wide screen has half the height of a tall one at the same interface scale: a window shrunk to fit it would
// draw every text smaller. Its wide layout keeps the sizes and takes less height instead: its parts (and the
// art's rows) are packed from the top with at most `gap` between them, and, in two columns, those below
// `splitY` move into a right-hand column beside the rest. The panel takes the height its parts need (at least
// `atLeast`, a card's that covers another); the wide panel's size is returned.
Vec2 WideLayout(GameObject* window, float gap, bool twoColumns = false, float splitY = 0, float topRoom = 80,
                float bottomRoom = 34, Vec2 atLeast = {}) {
    auto* art = window->GetComponent<art::WindowArt>();
    auto* motion = window->GetComponent<art::WindowMotion>();
    if (!art || !motion) return {};
    const Vec2 tall = art->panelSize;
    struct Part {
        UiRect* rect = nullptr;
        int row = -1;  // or the art's row of this index
        float top = 0, bottom = 0;
        int column = 0;
        Vec2 place{};
    };
    std::vector<Part> parts;
    GameObject *title = Named(window, "Title"), *close = Named(window, "Close");
    for (Transform* t : window->transform().children()) {
        GameObject* c = &t->gameObject();
        auto* r = c->GetComponent<UiRect>();
        if (!r || c == title || c == close) continue;
        parts.push_back({r, -1, r->anchoredPosition.y + r->sizeDelta.y / 2, r->anchoredPosition.y - r->sizeDelta.y / 2});
    }
    for (size_t i = 0; i < art->rows.size(); ++i)
        parts.push_back({nullptr, int(i), art->rows[i].y + 52, art->rows[i].y - 52});
    for (Part& p : parts) p.column = twoColumns && (p.top + p.bottom) / 2 < splitY ? 1 : 0;
    // Each column from the top down: parts that share their height (a row and its words, buttons side by
    // side) keep together.
    const float kTopRoom = topRoom, kBottomRoom = bottomRoom;  // under the title ribbon, over the panel's edge
    float height[2] = {0, 0};
    std::vector<float> shift(parts.size(), 0);
    for (int col = 0; col < 2; ++col) {
        std::vector<size_t> order;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].column == col) order.push_back(i);
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return parts[a].top > parts[b].top; });
        float at = 0, groupTop = 0, groupBottom = 0, groupShift = 0;
        bool first = true;
        for (size_t i : order) {
            const Part& p = parts[i];
            if (first || p.top < groupBottom) {  // starts a group of its own
                const float space = first ? 0 : std::min(gap, groupBottom - p.top);
                at = first ? 0 : at - (groupTop - groupBottom) - space;
                groupTop = p.top, groupBottom = p.bottom, groupShift = at - p.top;
                first = false;
            }
            groupBottom = std::min(groupBottom, p.bottom);
            shift[i] = groupShift;
        }
        if (!first) height[col] = -(at - (groupTop - groupBottom));
    }
    const Vec2 wide{std::max(atLeast.x, twoColumns ? tall.x * 2 : tall.x),
                    std::max(atLeast.y, kTopRoom + std::max(height[0], height[1]) + kBottomRoom)};
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& p = parts[i];
        // A column shorter than the panel stands in the middle of the room under the ribbon.
        const float room = wide.y - kTopRoom - kBottomRoom;
        const float top = wide.y / 2 - kTopRoom - (room - height[p.column]) / 2;
        const float dx = twoColumns ? (p.column == 0 ? -tall.x / 2 : tall.x / 2) : 0;
        const float y = (p.top + p.bottom) / 2 + shift[i] + top;
        if (p.rect) p.place = {p.rect->anchoredPosition.x + dx, y};
        else p.place = {art->rows[size_t(p.row)].x + dx, y};
    }
    auto* layout = window->AddComponent<art::ScreenShapeLayout>();
    for (const Part& p : parts)
        if (p.rect) layout->Add(p.rect, {p.rect->anchorMin, p.place});
    if (title) {
        auto* r = title->GetComponent<UiRect>();
        layout->Add(r, {r->anchorMin, {r->anchoredPosition.x, wide.y / 2 - 10}});
    }
    if (close) {
        auto* r = close->GetComponent<UiRect>();
        layout->Add(r, {r->anchorMin, art::WindowArt::CloseButtonAt(wide, r->sizeDelta)});
    }
    std::vector<art::WindowArt::Row> tallRows = art->rows, wideRows = art->rows;
    for (const Part& p : parts)
        if (p.row >= 0) {
            wideRows[size_t(p.row)].x = p.place.x, wideRows[size_t(p.row)].y = p.place.y;
            wideRows[size_t(p.row)].width = tall.x - 80;
        }
    layout->onTurn = [art, motion, tall, wide, tallRows, wideRows](bool isWide) {
        art->panelSize = motion->panelSize = isWide ? wide : tall;
        art->rows = isWide ? wideRows : tallRows;
    };
    motion->UseLayout(layout);
    motion->Apply();
    return wide;
}

// The multiplier row, the level-up button with the price on it and the close button of a level-up window.
template <class W>
void LevelUpControls(World& world, W* w, float mulY, art::WindowMotion* motion, std::function<bool()> affordable) {
    GameObject* o = &w->gameObject();
    auto chosen = std::make_shared<int>(1);
    motion->onOpen = [chosen] { *chosen = 1; };
    const int counts[] = {1, 10, 50, 100};
    auto maxShown = [w] { return w->maxMulText && w->maxMulText->gameObject().activeSelf(); };
    for (int i = 0; i < 4; ++i) {
        const int n = counts[i];
        ButtonArt* b = Button(world, o, "X" + std::to_string(n), {-340 + 170.0f * float(i), mulY}, {150, 100},
                              "x" + std::to_string(n), [w, n, chosen] {
                                  *chosen = n;
                                  w->SetMulButton(n);
                              });
        Blue(b);
        b->selected = [chosen, n, maxShown] { return *chosen == n && !maxShown(); };
    }
    ButtonArt* max = Button(world, o, "Max", {340, mulY}, {150, 100}, "MAX", [w] { w->SetMaxButton(); });
    Gold(max);
    max->selected = maxShown;
    if (PlaceLabel(o, "MaxLabel", &max->gameObject(), {0, 0}, {150, 60}, 40, ink::outline)) max->label.clear();
    LabelOf(w->maxMulText, {340, mulY - 90}, {200, 60}, 34, ink::woodDark);
    ButtonArt* buy = Button(world, o, "LevelUp", {0, -450}, {560, 160}, "", [w] { w->LevelUpButton(); });
    buy->caption = "LEVEL UP";
    if (PlaceLabel(o, "LevelUpLabel", &buy->gameObject(), {0, 40}, {520, 50}, 36, Color::White())) buy->caption.clear();
    buy->fontSize = 48;
    buy->interactable = std::move(affordable);
    if (w->levelUpPriceText) {
        GameObject* price = &w->levelUpPriceText->gameObject();
        price->transform().SetParent(&buy->transform(), false);
        Label(price, {0.5f, 0.5f}, {0, -24}, {520, 70}, 50, Color::White());
    }
    CloseButton(world, o, motion->panelSize, [w] { w->CloseButton(); });
}

void DressWorkerWindow(World& world, WorkerLevelUpWindow* w, GameObject* overlay, const std::string& title) {
    if (!w) return;
    const float rows[] = {320, 190, 60};
    auto* motion = MakeWindow(&w->gameObject(), overlay, {920, 1240}, title,
                              {{"Speed", rows[0]}, {"Load rate", rows[1]}, {"Capacity", rows[2]}});
    GameObject* o = &w->gameObject();
    auto* art = o->GetComponent<art::WindowArt>();
    if (PlaceLabel(o, "Title", nullptr, {0, 610}, {620, 100}, 56, Color::White())) art->title.clear();
    const char* names[] = {"SpeedLabel", "RateLabel", "CapacityLabel"};
    for (int i = 0; i < 3; ++i)
        if (PlaceLabel(o, names[i], nullptr, {-10, rows[i] + 26}, {760, 44}, 34, ink::woodDark, HAlign::Left))
            art->rows[size_t(i)].label.clear();
    LabelOf(w->currLevelText, {0, 470}, {800, 80}, 54, ink::outline);
    Text* now[] = {w->currMoveSpeedText, w->currLoadTimeText, w->currMaxTakeableText};
    Text* next[] = {w->nextMoveSpeedText, w->nextLoadTimeText, w->nextMaxTakeableText};
    for (int i = 0; i < 3; ++i) {
        LabelOf(now[i], {-110, rows[i] - 18}, {380, 56}, 40, ink::outline);
        LabelOf(next[i], {290, rows[i] - 18}, {300, 56}, 40, ink::nextGreen);
    }
    LevelUpControls(world, w, -200, motion, [w] { return w->priceToPay <= PlayerSave::Money(); });
    // Wide: the rows at the left, the choice of levels and the button at the right, over the middle.
    KeepCentred(motion);
    WideLayout(o, 20, true, -100);
}

void DressKitchenWindow(World& world, KitckenWindow* w, GameObject* overlay) {
    if (!w) return;
    const float rows[] = {330, 200, 70, -60};
    auto* motion = MakeWindow(&w->gameObject(), overlay, {920, 1240}, "Kitchen",
                              {{"Chefs", rows[0]}, {"Walk speed", rows[1]}, {"Preparation", rows[2]}, {"Pizza value", rows[3]}});
    GameObject* o = &w->gameObject();
    auto* art = o->GetComponent<art::WindowArt>();
    if (PlaceLabel(o, "Title", nullptr, {0, 610}, {620, 100}, 56, Color::White())) art->title.clear();
    const char* names[] = {"ChefsLabel", "SpeedLabel", "PreparationLabel", "PizzaLabel"};
    for (int i = 0; i < 4; ++i)
        if (PlaceLabel(o, names[i], nullptr, {-10, rows[i] + 26}, {760, 44}, 34, ink::woodDark, HAlign::Left))
            art->rows[size_t(i)].label.clear();
    LabelOf(w->currentLevelText, {0, 470}, {800, 80}, 54, ink::outline);
    Text* now[] = {w->currentChefCountText, w->currentChefWalkSpeedText, w->currentChefPreparationTimeText,
                   w->currentchefPizzaPriceText};
    Text* next[] = {w->nextChefCountText, w->nextChefWalkSpeedText, w->nextChefPreparationTimeText, w->nextchefPizzaPriceText};
    for (int i = 0; i < 4; ++i) {
        LabelOf(now[i], {-110, rows[i] - 18}, {380, 56}, 40, ink::outline);
        LabelOf(next[i], {290, rows[i] - 18}, {300, 56}, 40, ink::nextGreen);
    }
    LevelUpControls(world, w, -230, motion, [w] { return w->priceToPay <= PlayerSave::Money(); });
    KeepCentred(motion);
    WideLayout(o, 20, true, -130);
}

void DressHiringWindow(World& world, HiringWindow* w, GameObject* overlay) {
    if (!w) return;
    constexpr Vec2 kPanel{880, 900};
    MakeWindow(&w->gameObject(), overlay, kPanel, "Manager", {});
    GameObject* o = &w->gameObject();
    if (PlaceLabel(o, "Title", nullptr, {0, 440}, {620, 100}, 50, Color::White())) o->GetComponent<art::WindowArt>()->title.clear();
    LabelOf(w->roleText, {0, 300}, {760, 80}, 52, ink::outline);
    LabelOf(w->descriptionText, {0, 110}, {740, 240}, 38, Hex(0x6b4a35));
    ButtonArt* hire = Button(world, o, "Hire", {170, -250}, {400, 160}, "", [w] { w->HireButton(); });
    hire->interactable = [w] { return w->offeredPrice <= PlayerSave::Money(); };
    hire->caption = "HIRE";
    if (PlaceLabel(o, "HireLabel", &hire->gameObject(), {0, 40}, {380, 50}, 36, Color::White())) hire->caption.clear();
    hire->fontSize = 48;
    if (w->hiringPriceText) {
        GameObject* price = &w->hiringPriceText->gameObject();
        price->transform().SetParent(&hire->transform(), false);
        Label(price, {0.5f, 0.5f}, {0, -24}, {380, 70}, 48, Color::White());
    }
    ButtonArt* cancel = Red(Button(world, o, "Cancel", {-220, -250}, {300, 160}, "Cancel", [w] { w->CloseButton(); }));
    if (PlaceLabel(o, "CancelLabel", &cancel->gameObject(), {0, 0}, {280, 60}, 44, Color::White())) cancel->label.clear();
    CloseButton(world, o, kPanel, [w] { w->CloseButton(); });
    WideLayout(o, 40, false, 0, 100);
}

void DressOfflineWindow(OfflineEarningsManager* m, GameObject* overlay) {
    if (!m || !m->offEarningsWindowAnim) return;
    GameObject* w = &m->offEarningsWindowAnim->gameObject();
    MakeWindow(w, overlay, {860, 820}, "Welcome back", {});
    if (PlaceLabel(w, "Title", nullptr, {0, 400}, {620, 100}, 44, Color::White())) w->GetComponent<art::WindowArt>()->title.clear();
    LabelOf(m->offlineTimeText, {0, 220}, {760, 70}, 40, Hex(0x6b4a35));
    LabelOf(m->earnedOfflineText, {0, 60}, {760, 120}, 80, ink::gold);  // outlined, as light labels are
    for (Transform* t : w->transform().children())
        if (t->gameObject().name() == w->name() + "/ClaimButton") {
            Ui(&t->gameObject(), {0.5f, 0.5f}, {0, -230}, {460, 160});
            ButtonArt* claim = Gold(DressAsButton(&t->gameObject(), "CLAIM", {}));  // its press is the scene's
            claim->fontSize = 56;
            if (PlaceLabel(&t->gameObject(), "Label", nullptr, {0, 0}, {440, 80}, 52, ink::outline)) claim->label.clear();
            t->gameObject().GetComponent<UiRect>()->raycastTarget = true;
        }
    WideLayout(w, 50, false, 0, 100);  // docked, and as short as a 2:1 screen leaves room for
}

Vec2 pauseCardWide{};  // the pause card's panel on a wide screen, which the display card covers

void DressPauseCard(World& world, PauseCard* card, GameObject* overlay) {
    if (!card) return;
    GameObject* o = &card->gameObject();
    constexpr Vec2 kPanel{900, 1180};
    MakeWindow(o, overlay, kPanel, "Paused", {});
    if (PlaceLabel(o, "Title", nullptr, {0, 580}, {620, 100}, 50, Color::White())) o->GetComponent<art::WindowArt>()->title.clear();
    auto words = [&](ButtonArt* b, const char* name, float size, Color color, float height = 70) {
        // A switch keeps its words left of its lamp.
        const Rect room = WordsRoom(b, b->gameObject().GetComponent<UiRect>()->sizeDelta);
        if (PlaceLabel(o, name, &b->gameObject(), {room.x + room.w / 2, 0}, {room.w, height}, size, color))
            b->label.clear();
        return b;
    };
    ButtonArt* resume = Button(world, o, "Resume", {0, 390}, {560, 160}, "Resume", [card] { card->ResumeButton(); });
    resume->fontSize = 52;
    words(resume, "ResumeLabel", 48, Color::White());
    ButtonArt* music = Blue(Button(world, o, "Music", {-190, 200}, {360, 130}, "Music", [card] { card->MusicButton(); }));
    music->switchedOn = [] { return PauseCard::MusicOn(); };
    words(music, "MusicLabel", 42, Color::White());
    ButtonArt* effects = Blue(Button(world, o, "Effects", {190, 200}, {360, 130}, "Effects", [card] { card->EffectsButton(); }));
    effects->switchedOn = [] { return PauseCard::EffectsOn(); };
    words(effects, "EffectsLabel", 42, Color::White());
    ButtonArt* stats = Button(world, o, "Statistics", {-190, 40}, {360, 130}, "Statistics", [card] { card->StatisticsButton(); });
    words(stats, "StatisticsLabel", 40, Color::White());
    ButtonArt* display = Button(world, o, "Display", {190, 40}, {360, 130}, "Display", [card] { card->DisplayButton(); });
    words(display, "DisplayLabel", 40, Color::White());
    ButtonArt* save = Gold(Button(world, o, "Export", {-190, -120}, {360, 130}, "Export save", [card] { card->ExportButton(); }));
    // The save's pair shares a row: longer words take two lines.
    words(save, "ExportLabel", 40, ink::outline, 100);
    ButtonArt* load = Gold(Button(world, o, "Import", {190, -120}, {360, 130}, "Import save", [card] { card->ImportButton(); }));
    words(load, "ImportLabel", 40, ink::outline, 100);
    ButtonArt* title = Red(Button(world, o, "TitleScreen", {0, -280}, {560, 130}, "Title screen", [card] { card->TitleButton(); }));
    words(title, "TitleLabel", 42, Color::White());
    CloseButton(world, o, kPanel, [card] { card->ResumeButton(); });
    // Where the export went (a line, the folder and the file name, the identifiers left out), or why an import
    // was refused.
    GameObject* result = world.CreateGameObject(o->name() + "/ExportResult", o);
    result->AddComponent<Text>();
    card->exportText = Label(result, {0.5f, 0.5f}, {0, -470}, {760, 190}, 32, Hex(0x6b4a35));
    if (!result->GetComponent<ShrinkToFit>()) result->AddComponent<ShrinkToFit>()->text = card->exportText;
    // Wide: play and its settings at the left; the save's pair, the way out and the save's line at the right,
    // over the middle, both columns under the close button.
    KeepCentred(o->GetComponent<art::WindowMotion>());
    pauseCardWide = WideLayout(o, 30, true, -50, 130);
}

// The golden pizza's card: what is kept, what starts over, the bonus now and after, and the choice.
void DressGoldenPizzaCard(World& world, GoldenPizzaCard* card, GameObject* overlay) {
    if (!card) return;
    GameObject* o = &card->gameObject();
    constexpr Vec2 kPanel{900, 1180};
    art::WindowMotion* windowMotion = MakeWindow(o, overlay, kPanel, "Golden pizza", {});
    if (PlaceLabel(o, "Title", nullptr, {0, 580}, {620, 100}, 50, Color::White())) o->GetComponent<art::WindowArt>()->title.clear();
    PlaceLabel(o, "KeptLabel", nullptr, {0, 400}, {760, 70}, 38, Hex(0x6b4a35));
    LabelOf(card->countText, {0, 310}, {760, 90}, 62, ink::amberDark);
    PlaceLabel(o, "ResetLabel", nullptr, {0, 135}, {780, 160}, 38, Hex(0xa8321f));
    PlaceLabel(o, "BonusLabel", nullptr, {0, -50}, {780, 110}, 34, Hex(0x6b4a35));
    LabelOf(card->bonusText, {0, -165}, {760, 90}, 62, ink::nextGreen);
    FitToPlate(card->countText ? &card->countText->gameObject() : nullptr);
    FitToPlate(card->bonusText ? &card->bonusText->gameObject() : nullptr);
    // The choice to start over is the wider: its words are longer and share it with the golden pizza.
    ButtonArt* cancel = Red(Button(world, o, "Cancel", {-240, -400}, {260, 160}, "Cancel", [card] { card->CancelButton(); }));
    if (PlaceLabel(o, "CancelLabel", &cancel->gameObject(), {0, 0}, {230, 60}, 44, Color::White())) cancel->label.clear();
    constexpr Vec2 kAccept{520, 160};
    ButtonArt* accept = Gold(Button(world, o, "Accept", {160, -400}, kAccept, "Start over", [card] { card->AcceptButton(); }));
    accept->icon = ButtonArt::Icon::GoldenPizza;
    const Rect room = WordsRoom(accept, kAccept);
    if (PlaceLabel(o, "AcceptLabel", &accept->gameObject(), {room.x + room.w / 2, 0}, {room.w, 70}, 42, ink::outline))
        accept->label.clear();
    CloseButton(world, o, kPanel, [card] { card->CancelButton(); });
    // Large text: its rows keep one column on a wide screen too, a little further apart (a line wraps once more
    // than upright), centred, where it has more of the height than docked.
    if (platform::render::TextScale::factor > 1) {
        KeepCentred(windowMotion);
        WideLayout(o, 15, false, 0, 122, 24);
        return;
    }
    // Wide: still docked beside the tower, in the width half a wide screen leaves it, so that it is short enough
    // for a screen twice as wide as high: what is kept and the bonus side by side, each figure under its words,
    // then what starts over and the choice. Its first line keeps under the close button.
    constexpr float kTop = 122, kBottom = 24, kGap = 6, kWords = 130, kFigure = 90, kReset = 160, kChoice = 160;
    constexpr Vec2 kWide{920, kTop + kWords + kFigure + kReset + kChoice + 3 * kGap + kBottom};
    constexpr float kKept = 370, kLeft = -255, kBonus = 500, kRight = 190;  // the bonus's figure is the longer
    const float top = kWide.y / 2 - kTop;
    const float words = top - kWords / 2, figure = top - kWords - kGap - kFigure / 2;
    const float reset = top - kWords - kFigure - 2 * kGap - kReset / 2;
    const float choice = top - kWords - kFigure - kReset - 3 * kGap - kChoice / 2;
    auto* layout = o->AddComponent<art::ScreenShapeLayout>();
    auto place = [&](GameObject* part, Vec2 at, Vec2 size = {-1, -1}) {
        if (auto* r = part ? part->GetComponent<UiRect>() : nullptr) layout->Add(r, {r->anchorMin, at, size});
    };
    place(Named(o, "Title"), {0, kWide.y / 2 - 10});
    place(Named(o, "KeptLabel"), {kLeft, words}, {kKept, kWords});
    place(card->countText ? &card->countText->gameObject() : nullptr, {kLeft, figure}, {kKept, kFigure});
    place(Named(o, "BonusLabel"), {kRight, words}, {kBonus, kWords});
    place(card->bonusText ? &card->bonusText->gameObject() : nullptr, {kRight, figure}, {kBonus, kFigure});
    place(Named(o, "ResetLabel"), {0, reset}, {860, kReset});
    place(&cancel->gameObject(), {-240, choice});
    place(&accept->gameObject(), {160, choice});
    if (GameObject* close = Named(o, "Close"))
        place(close, art::WindowArt::CloseButtonAt(kWide, close->GetComponent<UiRect>()->sizeDelta));
    auto* art = o->GetComponent<art::WindowArt>();
    auto* motion = o->GetComponent<art::WindowMotion>();
    layout->onTurn = [art, motion, wide = kWide, tall = kPanel](bool isWide) {
        art->panelSize = motion->panelSize = isWide ? wide : tall;
    };
    motion->UseLayout(layout);
    motion->Apply();
}

// The statistics card: a row a figure (its name at the left, its value at the right), then the milestones.
void DressStatisticsCard(World& world, StatisticsCard* card, GameObject* overlay) {
    if (!card) return;
    GameObject* o = &card->gameObject();
    // Large text: a little wider, for a long name and its value on one row (the wide screen's two columns
    // still fit it at full size).
    const Vec2 kPanel{platform::render::TextScale::factor > 1 ? 940.0f : 900.0f, 1180};
    // Centred on a wide screen too, where a docked card would be too small for its rows.
    art::WindowMotion* motion = MakeWindow(o, overlay, kPanel, "Statistics", {});
    motion->dockWhenWide = false;
    o->GetComponent<UiRect>()->anchoredPosition = {};
    motion->Apply();
    if (PlaceLabel(o, "Title", nullptr, {0, 580}, {620, 100}, 50, Color::White())) o->GetComponent<art::WindowArt>()->title.clear();
    const Color ink = Hex(0x6b4a35);
    for (size_t i = 0; i < card->valueTexts.size(); ++i) {
        const float y = 445 - 56 * float(i);
        // Name and value share the row's width, one from each end, so a long name leaves a short value room.
        PlaceLabel(o, "Row" + std::to_string(i) + "Label", nullptr, {0, y}, {780, 50}, 30, ink, HAlign::Left);
        if (Text* v = card->valueTexts[i]) {
            Label(&v->gameObject(), {0.5f, 0.5f}, {0, y}, {780, 50}, 32, ink::outline, HAlign::Right);
            FitToPlate(&v->gameObject());
        }
    }
    PlaceLabel(o, "MilestonesLabel", nullptr, {0, -75}, {760, 56}, 36, ink::nextGreen);
    if (card->milestonesText) {
        Label(&card->milestonesText->gameObject(), {0.5f, 0.5f}, {0, -335}, {800, 450}, 28, ink);
        card->milestonesText->gameObject().GetComponent<TextLayoutOptions>()->vAlign = VAlign::Top;
        FitToPlate(&card->milestonesText->gameObject());
    }
    CloseButton(world, o, kPanel, [card] { card->CloseButton(); });
    // Wide: the figures at the left, the milestones at the right; as large as the pause card it covers.
    WideLayout(o, 30, true, -60, 80, 34, pauseCardWide);
}

// The display settings: the notation with an example amount, and the reduced motion switch.
void DressDisplayCard(World& world, DisplayCard* card, GameObject* overlay) {
    if (!card) return;
    GameObject* o = &card->gameObject();
    constexpr Vec2 kPanel{900, 1180};  // as large as the pause card it covers
    MakeWindow(o, overlay, kPanel, "Display", {});
    if (PlaceLabel(o, "Title", nullptr, {0, 580}, {620, 100}, 50, Color::White())) o->GetComponent<art::WindowArt>()->title.clear();
    ButtonArt* notation = Gold(Button(world, o, "Notation", {0, 340}, {660, 160}, "Numbers", [card] { card->NotationButton(); }));
    if (PlaceLabel(o, "NotationLabel", &notation->gameObject(), {-135, 0}, {330, 70}, 42, ink::outline, HAlign::Left))
        notation->label.clear();
    if (card->notationText) {
        card->notationText->gameObject().transform().SetParent(&notation->gameObject().transform(), false);
        Label(&card->notationText->gameObject(), {0.5f, 0.5f}, {170, 0}, {260, 80}, 48, ink::outline, HAlign::Right);
        FitToPlate(&card->notationText->gameObject());
    }
    ButtonArt* large = Blue(Button(world, o, "LargeText", {0, 150}, {660, 130}, "Large text", [card] { card->LargeTextButton(); }));
    large->switchedOn = [] { return DisplayCard::LargeTextOn(); };
    if (PlaceLabel(o, "LargeTextLabel", &large->gameObject(), {-40, 0}, {520, 70}, 42, Color::White())) large->label.clear();
    ButtonArt* motion = Blue(Button(world, o, "ReducedMotion", {0, -20}, {660, 130}, "Reduced motion",
                                    [card] { card->ReducedMotionButton(); }));
    motion->switchedOn = [] { return DisplayCard::ReducedMotionOn(); };
    if (PlaceLabel(o, "ReducedMotionLabel", &motion->gameObject(), {-40, 0}, {520, 70}, 42, Color::White()))
        motion->label.clear();
    CloseButton(world, o, kPanel, [card] { card->CloseButton(); });
    // Wide: over the middle, as large as the pause card it covers.
    KeepCentred(o->GetComponent<art::WindowMotion>());
    WideLayout(o, 30, false, 0, 80, 34, pauseCardWide);
}

// The question before an import: the file and its money, then Cancel or Replace.
void DressImportCard(World& world, ImportCard* card, GameObject* overlay) {
    if (!card) return;
    GameObject* o = &card->gameObject();
    constexpr Vec2 kPanel{900, 1180};  // as large as the pause card it covers
    MakeWindow(o, overlay, kPanel, "Import save", {});
    if (PlaceLabel(o, "Title", nullptr, {0, 580}, {620, 100}, 50, Color::White())) o->GetComponent<art::WindowArt>()->title.clear();
    PlaceLabel(o, "QuestionLabel", nullptr, {0, 250}, {760, 260}, 40, Hex(0x6b4a35));
    if (card->fileText) {
        Label(&card->fileText->gameObject(), {0.5f, 0.5f}, {0, 0}, {760, 150}, 38, ink::amberDark);
        FitToPlate(&card->fileText->gameObject());
    }
    ButtonArt* cancel = Red(Button(world, o, "Cancel", {-200, -300}, {340, 150}, "Cancel", [card] { card->CancelButton(); }));
    if (PlaceLabel(o, "CancelLabel", &cancel->gameObject(), {0, 0}, {300, 70}, 44, Color::White())) cancel->label.clear();
    ButtonArt* replace = Gold(Button(world, o, "Replace", {200, -300}, {340, 150}, "Replace", [card] { card->ReplaceButton(); }));
    if (PlaceLabel(o, "ReplaceLabel", &replace->gameObject(), {0, 0}, {300, 70}, 44, ink::outline)) replace->label.clear();
    CloseButton(world, o, kPanel, [card] { card->CancelButton(); });
    // Wide: over the middle, as large as the pause card it covers.
    KeepCentred(o->GetComponent<art::WindowMotion>());
    WideLayout(o, 30, false, 0, 80, 34, pauseCardWide);
}

// On a tall screen the banner stands over the ground at the foot while the view is near the street; in the
// upper half of the view's climb the ground has left it (floors stand there), so the banner stands under the
// money plate, over the sky and the roof above the top floor.
class BannerAtTheViewsEnd : public Component {
public:
    BannerAtTheViewsEnd() { ReceiveUpdates(); }
    Ref<UiRect> plate;
    Ref<CameraMovement> camera;
    void Update() override {
        auto* r = plate.get();
        auto* cam = camera.get();
        if (!r || art::WindowMotion::WideScreen()) return;
        const bool low = !cam || cam->transform().position().y <= (cam->MinPosY() + cam->MaxPosY()) / 2;
        r->anchorMin = r->anchorMax = low ? Vec2{0.5f, 0} : Vec2{0.5f, 1};
        r->anchoredPosition = low ? Vec2{0, 72} : Vec2{0, -232};
    }
};

// The milestone banner: a plate along the foot of the screen, over the ground below the street, for a few
// seconds; the offline earnings box steps aside meanwhile.
void DressMilestoneBanner(World& world, MilestoneBanner* banner, GameObject* overlay, OfflineEarningsManager* offline) {
    if (!banner || !banner->plate) return;
    GameObject* o = &banner->gameObject();
    o->transform().SetParent(&overlay->transform(), false);
    auto* r = Ui(o, {0, 0}, {0, 0}, {0, 0});
    r->anchorMax = {1, 1};
    r->raycastTarget = false;
    Ui(banner->plate, {0.5f, 0}, {0, 72}, {500, 116});
    if (offline) banner->standsThere = offline->offEarningsBoxObj;
    ButtonArt* plate = Gold(DressAsButton(banner->plate, "", {}));
    plate->icon = ButtonArt::Icon::GoldenPizza;
    auto* layout = o->AddComponent<art::ScreenShapeLayout>();
    // On a wide screen the tower stands over the middle of the foot: the banner takes the box's place.
    layout->Add(banner->plate->GetComponent<UiRect>(), {{0, 0}, {260, 72}, {480, 116}});
    auto* place = o->AddComponent<BannerAtTheViewsEnd>();
    place->plate = banner->plate->GetComponent<UiRect>();
    place->camera = world.FindObjectOfType<CameraMovement>();
    if (banner->text) {
        Label(&banner->text->gameObject(), {0.5f, 0.5f}, {40, 0}, {380, 104}, 30, ink::outline);
        FitToPlate(&banner->text->gameObject());
        const Rect room = WordsRoom(plate, {480, 116});
        layout->Add(banner->text->gameObject().GetComponent<UiRect>(), {{0.5f, 0.5f}, {room.x + room.w / 2, 0}, {room.w, 104}});
    }
}

// Hides an interface element while a modal (a window, an ad, the pause card itself) is up, before each frame
// drawn; it sits on the element's parent, which stays active.
class HiddenUnderModals : public Component, public platform::render::Settling {
public:
    GameObject* element = nullptr;  // a child of this object
    void Settle() override {
        if (element) element->SetActive(!ModalInput::AnyUp());
    }
};

void DressHud(World& world, GameUIManager* hud) {
    GameObject* o = &hud->gameObject();
    auto* r = Ui(o, {0, 0}, {0, 0}, {0, 0});
    r->anchorMax = {1, 1};
    r->raycastTarget = false;
    o->AddComponent<art::HudArt>();
    if (hud->playerMoneyText) Label(&hud->playerMoneyText->gameObject(), {0.5f, 1}, {25, -95}, {400, 100}, 56, Color::White());
    if (GameObject* box = hud->goldenPizzaBox) {
        Ui(box, {0, 1}, {115, -95}, {190, 86});
        Gold(DressAsButton(box, "", {}))->icon = ButtonArt::Icon::GoldenPizza;
        LabelOf(hud->goldenPizzaCountText, {30, 0}, {110, 80}, 44, ink::outline);
    }
    if (GameObject* signUp = hud->signUpButtonObj) {
        Ui(signUp, {1, 1}, {-125, -95}, {210, 86});
        ButtonArt* b = Blue(DressAsButton(signUp, "Sign up", [] {
            if (auto* gm = GameManager::Instance.get()) gm->ReturnToMenuAndSignUp();
        }));
        b->fontSize = 38;
        if (PlaceLabel(signUp, "Label", nullptr, {0, 0}, {190, 70}, 34, Color::White())) b->label.clear();
        FitToPlate(Named(signUp, "Label"));
    }
    // The offer opens the golden pizza's card. On a tall screen it is a golden pizza in the strip of sky left of
    // the elevator shaft, where no button of the tower ever comes; on a wide one it has its words as well.
    GameObject* offerLabel = nullptr;
    if (GameObject* golden = hud->goldenPizzaObj) {
        Ui(golden, {0, 1}, {78, -430}, {140, 140});
        ButtonArt* b = Gold(DressAsButton(golden, "", [] {
            if (auto* card = GoldenPizzaCard::Instance.get()) card->Open();
        }));
        b->icon = ButtonArt::Icon::GoldenPizza;
        b->fontSize = 40;
        if (PlaceLabel(golden, "Label", nullptr, {50, 0}, {360, 100}, 30, ink::outline)) offerLabel = Named(golden, "Label");
    }
    // On a wide screen the money, the offer and the badge keep to the left, clear of the tower.
    auto* layout = o->AddComponent<art::ScreenShapeLayout>();
    auto rectOf = [](GameObject* x) { return x ? x->GetComponent<UiRect>() : nullptr; };
    if (hud->playerMoneyText) layout->Add(rectOf(&hud->playerMoneyText->gameObject()), {{0, 1}, {295, -95}});
    layout->Add(rectOf(hud->goldenPizzaObj), {{0, 1}, {270, -250}, {480, 120}});
    if (offerLabel) layout->wideOnly.push_back(offerLabel);
    layout->Add(rectOf(hud->goldenPizzaBox), {{0, 1}, {115, -380}});
    // The pause card's own button, for screens without a back key: on a tall screen in the strip of sky left of
    // the elevator shaft under the offer (clear of the offline box when that stands at the top), on a wide one
    // under the sign-up button, beside the tower.
    ButtonArt* pause = Blue(Button(world, o, "Pause", {0, 0}, {110, 110}, "", [] {
        if (auto* card = PauseCard::Instance.get()) card->OnBack();  // as the back key does
    }));
    pause->icon = ButtonArt::Icon::Pause;
    GameObject* pauseObj = &pause->gameObject();
    Ui(pauseObj, {0, 1}, {78, -590}, {110, 110});
    layout->Add(rectOf(pauseObj), {{1, 1}, {-80, -220}});
    o->AddComponent<HiddenUnderModals>()->element = pauseObj;
}

void DressOfflineBox(OfflineEarningsManager* m) {
    if (!m || !m->offEarningsBoxObj) return;
    GameObject* box = m->offEarningsBoxObj;
    // Tall enough for its caption on two lines at the smallest size texts are drawn (the longest translation
    // wraps), with the rate under it.
    Ui(box, {0, 0}, {230, 72}, {420, 116});
    box->AddComponent<OfflineBoxPlace>();
    ButtonArt* b = DressAsButton(box, "", {});
    b->fill = Hex(0x5b4a8a), b->edge = Hex(0x3f3266), b->icon = ButtonArt::Icon::Moon;
    const Rect room = WordsRoom(b, {420, 116});
    LabelOf(m->offEarnigsPerSecond, {room.x + room.w / 2, -34}, {room.w, 44}, 32, Color::White());
    PlaceLabel(box, "Label", nullptr, {room.x + room.w / 2, 22}, {room.w, 64}, 24, ink::cheese);
    FitToPlate(Named(box, "Label"));
    if (m->offEarnigsPerSecond) FitToPlate(&m->offEarnigsPerSecond->gameObject());
}

// Whatever an interface subtree holds without a rect of its own keeps its place by its transform.
void GiveRects(GameObject* o) {
    for (Transform* t : o->transform().children()) {
        GameObject* c = &t->gameObject();
        if (!c->GetComponent<UiRect>()) {
            const Vec3 p = t->localPosition;
            Label(c, {0.5f, 0.5f}, {p.x * 120, p.y * 120}, {400, 80}, 36, ink::outline);
        }
        GiveRects(c);
    }
}
}  // namespace

void DressInterface(World& world) {
    auto* hud = world.FindObjectOfType<GameUIManager>();
    GameObject* overlay = world.CreateGameObject("Overlay");
    auto* r = Ui(overlay, {0, 0}, {0, 0}, {0, 0});
    r->anchorMax = {1, 1};
    r->raycastTarget = false;
    auto* offline = world.FindObjectOfType<OfflineEarningsManager>();
    DressOfflineWindow(offline, overlay);
    DressOfflineBox(offline);
    if (hud) {
        DressHud(world, hud);
        DressWorkerWindow(world, hud->elevatorWindow, overlay, "Elevator");
        DressWorkerWindow(world, hud->deliveryWindow, overlay, "Delivery");
        DressKitchenWindow(world, hud->kitckenWindow, overlay);
        GiveRects(&hud->gameObject());
    }
    DressHiringWindow(world, world.FindObjectOfType<HiringWindow>(), overlay);
    DressGoldenPizzaCard(world, world.FindObjectOfType<GoldenPizzaCard>(), overlay);
    DressMilestoneBanner(world, world.FindObjectOfType<MilestoneBanner>(), overlay, offline);
    DressPauseCard(world, world.FindObjectOfType<PauseCard>(), overlay);  // over every other window
    DressStatisticsCard(world, world.FindObjectOfType<StatisticsCard>(), overlay);  // over the pause card
    DressDisplayCard(world, world.FindObjectOfType<DisplayCard>(), overlay);
    DressImportCard(world, world.FindObjectOfType<ImportCard>(), overlay);
    DisplayCard::onChanged = [] {
        // Amounts already on screen take the new notation.
        if (auto* ui = GameUIManager::Instance.get()) ui->ShowPlayerMoney();
    };
    GiveRects(overlay);
}

}  // namespace pizzeria
