#pragma once
#include <functional>
#include <string>
#include <vector>

#include "frame/engine.h"
#include "scenes/menu_views.h"
#include "toolkit/input_field.h"

namespace pizzeria {

class TextTranslations;

// A call on a scene object that does nothing once the object is gone (a window a service destroyed, a
// scene that was left): every button of the menu reaches its target through one of these.
template <class T, class F>
std::function<void()> WhileAlive(T* target, F call) {
    return [ref = Ref<T>(target), call] {
        if (T* t = ref.get()) call(*t);
    };
}
inline std::function<void()> Trigger(Animator* anim, const char* trigger) {
    return WhileAlive(anim, [trigger](Animator& a) { a.SetTrigger(trigger); });
}

// Builders of the menu's interface objects, in interface units of the 1080 x 1920 reference screen, y up,
// positions from the parent's centre. Every object is named "<parent>/<name>"; labels are translated by key.
class MenuWidgets {
public:
    // Plain colours that keep the interface readable until it is dressed.
    static constexpr Color kButton{0.86f, 0.35f, 0.2f, 1}, kPanel{0.17f, 0.11f, 0.09f, 0.96f},
        kField{0.98f, 0.95f, 0.9f, 1}, kFieldText{0.2f, 0.13f, 0.1f, 1}, kBadge{0.95f, 0.74f, 0.2f, 1};

    explicit MenuWidgets(World& world) : world_(world) {}
    World& world() const { return world_; }

    // anchor: the point of the parent the position is measured from ({0.5, 1} is the top edge's middle).
    GameObject* Object(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, bool shown = true,
                       Vec2 anchor = {0.5f, 0.5f});
    GameObject* Stretched(GameObject* parent, const std::string& name);  // fills its parent
    Text* Label(GameObject* parent, const std::string& name, const std::string& english, const std::string& key,
                Vec2 position, Vec2 size, float fontSize);
    Text* PlainText(GameObject* parent, const std::string& name, Vec2 position, Vec2 size, float fontSize);
    MagicButton* Button(GameObject* parent, const std::string& name, Vec2 position, Vec2 size,
                        const std::string& english, const std::string& key, std::function<void()> onClick = {},
                        Vec2 anchor = {0.5f, 0.5f});
    InputField* Input(GameObject* parent, const std::string& name, Vec2 position, const std::string& placeholder,
                      const std::string& key, InputField::ContentType type = InputField::ContentType::Standard);
    AlphaGroupFadeOut* FadeLine(GameObject* parent, const std::string& name, Vec2 position);
    // A window with its "Open"/"Close" animator, a panel and a close button on the panel.
    WindowView Window(GameObject* parent, const std::string& name, Vec2 size, const std::string& title,
                      const std::string& titleKey);

    std::vector<TextTranslations*> labels;  // in the order they were made

private:
    World& world_;
};

}  // namespace pizzeria
