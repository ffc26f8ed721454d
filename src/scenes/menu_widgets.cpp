/*
 * Everything here grows out of Object, which makes a named rectangle; the other builders add
 * pictures, text, entries or animation to what it returns. Label goes through PlainText, so its
 * text shrinks to its rectangle too, and it records its translation component in the shared labels
 * list. Window puts the rest together: a full-size animated root, a panel that starts hidden, and
 * a close button that sets the animator's "Close" trigger.
 */
#include "scenes/menu_widgets.h"

#include "menu/text_translations.h"
#include <algorithm>

#include "platform/render/drawable.h"
#include "scenes/scene_parts.h"
#include "platform/render/ui_rect.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/magic_button.h"
#include "toolkit/shrink_to_fit.h"
#include "toolkit/window_panel.h"

namespace pizzeria {
using platform::render::UiRect;

// The parent's name already holds its whole path, so adding one part is enough:
// "Canvas/AccountWindow" and "Panel" give "Canvas/AccountWindow/Panel". A null parent leaves the
// bare name.
GameObject* MenuWidgets::Object(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, bool shown,
                                Vec2 anchor) {
    GameObject* o = world_.CreateGameObject(parent ? parent->name() + "/" + name : name, parent);
    auto* rt = o->AddComponent<UiRect>();
    // With both anchors on one point, sizeDelta is the object's plain size; Stretched moves them
    // apart afterwards.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    if (!shown) o->SetActive(false);
    return o;
}

// Between anchors on opposite corners sizeDelta is added to the parent's size, so the zero size
// passed to Object gives exactly the parent's rectangle.
GameObject* MenuWidgets::Stretched(GameObject* parent, const std::string& name) {
    GameObject* o = Object(parent, name, {}, {});
    auto* rt = o->GetComponent<UiRect>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    return o;
}

Text* MenuWidgets::PlainText(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, float fontSize) {
    auto* t = Object(parent, name, position, size)->AddComponent<Text>();
    t->fontSize = fontSize;
    t->gameObject().AddComponent<ShrinkToFit>()->text = t;  // every language, every name keeps to its plate
    return t;
}

Text* MenuWidgets::Label(GameObject* parent, const std::string& name, const std::string& english,
                         const std::string& key, Vec2 position, Vec2 size, float fontSize) {
    Text* t = PlainText(parent, name, position, size, fontSize);
    t->text = english;
    auto* tr = t->gameObject().AddComponent<TextTranslations>();
    tr->key = key;
    labels.push_back(tr);
    return t;
}

// The label takes its size from the button: at 400 x 110 the margin is min(60, 64) = 60, so the
// label is 340 x 88 with a font of 44. At a width of 360 the margin is 57.6.
MagicButton* MenuWidgets::Button(GameObject* parent, const std::string& name, Vec2 position, Vec2 size,
                                 const std::string& english, const std::string& key, std::function<void()> onClick,
                                 Vec2 anchor) {
    GameObject* o = Object(parent, name, position, size, true, anchor);
    o->AddComponent<Image>()->color = kButton;  // what the pointer hits
    o->AddComponent<Animator>()->AddMotion("Click", 0.15f);
    auto* button = o->AddComponent<MagicButton>();
    // Calling an empty std::function throws, so a button made without an action gets no listener
    // here and can be wired later.
    if (onClick) button->onClickEvent.AddListener(std::move(onClick));
    // A label keeps to one line inside the button's rounded ends.
    if (!english.empty()) {
        Text* label = Label(o, "Label", english, key, {}, {size.x - std::min(60.0f, size.x * 0.16f), size.y * 0.8f}, size.y * 0.4f);
        label->gameObject().GetComponent<ShrinkToFit>()->oneLine = true;
    }
    return button;
}

// The typed text is plain and only the placeholder is a translated label, so what the player
// enters stays out of the labels list. Both are 680 x 90 inside 720 x 110, which leaves 20 units
// at each side and 10 above and below.
InputField* MenuWidgets::Input(GameObject* parent, const std::string& name, Vec2 position,
                               const std::string& placeholder, const std::string& key, InputField::ContentType type) {
    const Vec2 size{720, 110};
    GameObject* o = Object(parent, name, position, size);
    o->AddComponent<Image>()->color = kField;
    auto* field = o->AddComponent<InputField>();
    field->contentType = type;
    field->textComponent = PlainText(o, "Text", {}, {680, 90}, 40);
    field->textComponent->color = kFieldText;
    field->placeholder = Label(o, "Placeholder", placeholder, key, {}, {680, 90}, 40);
    field->placeholder->color = {kFieldText.r, kFieldText.g, kFieldText.b, 0.45f};
    return field;
}

AlphaGroupFadeOut* MenuWidgets::FadeLine(GameObject* parent, const std::string& name, Vec2 position) {
    GameObject* o = Object(parent, name, position, {800, 80});
    auto* fade = o->AddComponent<AlphaGroupFadeOut>();
    fade->txt = o->AddComponent<Text>();
    fade->txt->fontSize = 34;
    fade->group = o->AddComponent<CanvasGroup>();
    // Hidden until something has a message to show; the text is neither filled nor translated
    // here.
    o->SetActive(false);
    return fade;
}

WindowView MenuWidgets::Window(GameObject* parent, const std::string& name, Vec2 size, const std::string& title,
                               const std::string& titleKey) {
    WindowView v;
    v.window = Stretched(parent, name);
    v.anim = AddWindowAnimator(v.window);
    // Only the panel starts hidden. The root with the animator and WindowPanel stays active, so it
    // can still receive the trigger that opens the window.
    v.panel = Object(v.window, "Panel", {}, size, false);
    v.panel->AddComponent<Image>()->color = kPanel;
    auto* panel = v.window->AddComponent<WindowPanel>();
    panel->anim = v.anim;
    panel->panel = v.panel;
    // Title and close button keep to the top edge when the panel is resized.
    if (!title.empty()) {
        // Must be the panel's first child, because BuildDevMessageWindow finds its title by that
        // index.
        Text* t = Label(v.panel, "Title", title, titleKey, {0, -90}, {size.x - 300, 100}, 56);  // clear of the close button
        t->gameObject().GetComponent<ShrinkToFit>()->oneLine = true;  // on the ribbon
        t->gameObject().GetComponent<UiRect>()->anchorMin = t->gameObject().GetComponent<UiRect>()->anchorMax = {0.5f, 1};
    }
    v.closeButton = Button(v.panel, "CloseButton", {-70, -70}, {100, 100}, "", "", Trigger(v.anim, "Close"), {1, 1});
    return v;
}

}  // namespace pizzeria
