/*
 * Puts up a notice when the save does not keep progress. AddSaveNotice builds it at once if that
 * is already so; otherwise it leaves a watch object that asks the preferences on every update and
 * builds the same notice when the answer changes. The caller therefore receives the label either
 * as the return value or later through the callback, never both ways for one call.
 */
#include "scenes/save_notice.h"

#include <functional>

#include "menu/text_translations.h"
#include "platform/render/canvas.h"
#include "platform/render/drawable.h"
#include "platform/render/ui_rect.h"
#include "scenes/art/art_kit.h"
#include "scenes/art/screen_shape_layout.h"
#include "toolkit/shrink_to_fit.h"

namespace pizzeria {
using platform::render::UiRect;

namespace {
// A dark plate with a cheese-yellow rim: a notice, not a button.
class NoticePlate : public platform::render::Drawable {
public:
    NoticePlate() { layer = platform::render::DrawLayer::Screen; }
    void Draw(platform::render::Canvas& c) override {
        const auto r = localRect();
        // The three shapes are nested with matching corners: the outline is 4 units larger on each
        // side (radius 24 + 4 = 28) and the rim 6 units smaller (24 - 6 = 18). Change an inset and
        // its radius together.
        c.FillRoundedRect({r.x - 4, r.y - 4, r.w + 8, r.h + 8}, 28, art::ink::outline);
        c.FillRoundedRect(r, 24, art::Hex(0x3b2418));
        c.StrokeRoundedRect({r.x + 6, r.y + 6, r.w - 12, r.h - 12}, 18, 3, art::ink::cheese);
    }
};

// Declared ahead because the watch below calls it, while the definition comes after AddSaveNotice.
TextTranslations* BuildSaveNotice(World& world, GameObject* parent, const SaveNoticePlaces& places);

// Looks at the save once a frame until it stops keeping progress, then puts the notice up and rests.
class SaveNoticeWatch : public Component {
public:
    SaveNoticeWatch() { ReceiveUpdates(); }
    // AddSaveNotice fills these fields after the component is made, so they must be set before the
    // first update.
    GameObject* parent = nullptr;
    SaveNoticePlaces places;
    std::function<void(TextTranslations*)> later;
    void Update() override {
        if (world().preferences().keepsProgress()) return;
        TextTranslations* label = BuildSaveNotice(world(), parent, places);
        Text* text = label->gameObject().GetComponent<Text>();
        text->text = LanguageTables::Text(label->key, text->text);  // in the language in force at once
        if (later) later(label);
        // Without this the next update would build a second notice on top of the first.
        SetReceivingUpdates(false);
    }
};
}  // namespace

TextTranslations* AddSaveNotice(World& world, GameObject* parent, const SaveNoticePlaces& places,
                                std::function<void(TextTranslations*)> later) {
    // The callback is not called on this path; the returned label takes its place.
    if (!world.preferences().keepsProgress()) return BuildSaveNotice(world, parent, places);
    auto* watch = world.CreateGameObject(parent ? parent->name() + "/SaveWatch" : "SaveWatch", parent)
                      ->AddComponent<SaveNoticeWatch>();
    watch->parent = parent;
    watch->places = places;
    watch->later = std::move(later);
    // Null tells the caller that there is no notice yet.
    return nullptr;
}

namespace {
TextTranslations* BuildSaveNotice(World& world, GameObject* parent, const SaveNoticePlaces& places) {
    const std::string name = parent ? parent->name() + "/SaveNotice" : "SaveNotice";
    GameObject* plate = world.CreateGameObject(name, parent);
    auto* rect = plate->AddComponent<UiRect>();
    // The plate starts at the place for tall screens; the one for wide screens is handed to
    // ScreenShapeLayout below.
    rect->anchorMin = rect->anchorMax = places.tall.anchor;
    rect->anchoredPosition = places.tall.position;
    rect->sizeDelta = {820, 100};
    // The plate and its text take no pointer input, so a notice lying over a button does not block
    // it.
    rect->raycastTarget = false;
    plate->AddComponent<NoticePlate>();
    plate->AddComponent<art::ScreenShapeLayout>()->Add(rect, places.wide);

    GameObject* line = world.CreateGameObject(name + "/Text", plate);
    auto* lineRect = line->AddComponent<UiRect>();
    // Leaves 25 units at each side of the plate and 8 above and below, which keeps the text inside
    // the rim.
    lineRect->sizeDelta = {770, 84};
    lineRect->raycastTarget = false;
    auto* text = line->AddComponent<Text>();
    text->text = "The save cannot be written: progress will not be kept";
    text->fontSize = 36;
    text->color = art::ink::cheese;
    line->AddComponent<platform::render::TextLayoutOptions>();  // centred, wrapped onto two lines if need be
    line->AddComponent<ShrinkToFit>()->text = text;
    auto* tr = line->AddComponent<TextTranslations>();
    // The key goes back to the caller with the component; the watch uses it to look up the text
    // straight away.
    tr->key = "save_not_kept";
    return tr;
}
}  // namespace

}  // namespace pizzeria
