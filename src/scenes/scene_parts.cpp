/*
 * Builds scene objects from one base step, a named child at a local position that may start
 * hidden, onto which the other builders add a sprite, a text or a load bar. The manager builder
 * joins such pieces under one figure and ties its ad button to its boost: a tap goes to the reward
 * component, whose reward event then calls back into the boost. Callers get plain pointers to what
 * was made.
 */
#include "scenes/scene_parts.h"

#include "services/reward_ad.h"

#include "frame/timed_actions.h"
#include "platform/render/drawable.h"
#include "scenes/tap_action.h"

namespace pizzeria {

// The parent's full name goes in front, so names grow with depth: "TimeText" made under
// "X/BoostCanvas" becomes "X/BoostCanvas/TimeText". Without a parent the name stands alone. Other
// scene code compares joined names, so renaming a parent affects it too.
GameObject* MakeChild(World& world, GameObject* parent, const std::string& name, Vec3 localPosition, bool shown) {
    GameObject* o = world.CreateGameObject(parent ? parent->name() + "/" + name : name, parent);
    o->transform().localPosition = localPosition;
    if (!shown) o->SetActive(false);
    return o;
}

GameObject* MakeSprite(World& world, GameObject* parent, const std::string& name, const std::string& sprite,
                       Vec3 localPosition, bool shown) {
    GameObject* o = MakeChild(world, parent, name, localPosition, shown);
    o->AddComponent<SpriteRenderer>()->sprite = sprite;
    return o;
}

Text* MakeText(World& world, GameObject* parent, const std::string& name, Vec3 localPosition, float fontSize,
               bool shown) {
    Text* t = MakeChild(world, parent, name, localPosition, shown)->AddComponent<Text>();
    t->fontSize = fontSize;
    return t;
}

Animator* AddWindowAnimator(GameObject* window) {
    window->AddComponent<platform::render::MovingPicture>();  // what it shows moves as one picture while it opens and closes
    auto* a = window->AddComponent<Animator>();
    a->AddMotion("Open", 0.25f);
    a->AddMotion("Close", 0.2f);
    return a;
}

LoadAction* MakeLoadBar(World& world, GameObject* parent, Vec3 localPosition) {
    GameObject* bar = MakeChild(world, parent, "LoadBar", localPosition, false);
    auto* load = bar->AddComponent<LoadAction>();
    load->imageFill = bar->AddComponent<Image>();
    load->imageFill->sprite = "bar_fill";
    return load;
}

ManagerParts MakeManagerParts(World& world, GameObject* figure, const std::string& sprite) {
    ManagerParts m;
    m.sprite = figure->AddComponent<SpriteRenderer>();
    m.sprite->sprite = sprite;
    m.animator = figure->AddComponent<Animator>();
    m.aura = MakeSprite(world, figure, "Aura", "aura", {}, false);
    m.hint = MakeSprite(world, figure, "Hint", "arrow_up", {0, 0.9f, 0}, false);
    // The canvas alone hides the boost button, so showing the canvas reveals it; the countdown and
    // the ad button are hidden on their own account and must be shown separately.
    m.boostCanvas = MakeChild(world, figure, "BoostCanvas", {0, -0.6f, 0}, false);
    m.boost = m.boostCanvas->AddComponent<BoostAction>();
    m.boostButton = MakeSprite(world, m.boostCanvas, "BoostButton", "boost_button");
    m.boost->boostButtonObj = m.boostButton;
    m.boost->timeText = MakeText(world, m.boostCanvas, "TimeText", {}, 20, false);
    // Beside the countdown, clear of its digits.
    m.boost->adButtonObj = MakeSprite(world, m.boostCanvas, "AdButton", "ad_button", {0.62f, 0, 0}, false);
    // Copied to a local so that the closure captures the pointer by value: `m` ends with this
    // call, and a reference to it would dangle.
    BoostAction* boost = m.boost;
    // The recharge's ad button: a rewarded ad watched to the end makes the boost available again.
    auto* reward = m.boost->adButtonObj->AddComponent<RewardAd>();
    reward->rewardEvent.push_back([boost] { boost->RestoreBoost(); });
    m.boost->adButtonObj->AddComponent<TapAction>()->onClick = [reward] { reward->MagicShowRewardedAd(true); };
    return m;
}

}  // namespace pizzeria
