#include "scenes/art/feedback_art.h"

#include <algorithm>
#include <cmath>

#include "economy/player_save.h"
#include "frame/price_text.h"
#include "platform/render/text_layout.h"
#include "platform/time.h"
#include "production/chef.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/modal_input.h"

namespace pizzeria::art {
void MoneyPop::Update() {
    age_ += platform::Time::deltaTime();
    const float k = std::clamp(age_ / seconds, 0.0f, 1.0f);
    transform().localPosition.y += platform::Time::deltaTime() * rise / seconds * (1.4f - k);  // eases out
    if (age_ >= seconds) Destroy(&gameObject());
}

void MoneyPop::Draw(Canvas& c) {
    const float k = std::clamp(age_ / seconds, 0.0f, 1.0f);
    const float alpha = k < 0.6f ? 1 : 1 - (k - 0.6f) / 0.4f;
    const float size = MoneyPop::size * (k < 0.12f ? 0.7f + k / 0.12f * 0.3f : 1);  // pops up to its size
    Label(c, {0.025f, -0.03f}, text, size, Color{0.23f, 0.14f, 0.09f, 0.85f * alpha});
    Label(c, {0, 0}, text, size, Color{ink::cheese.r, ink::cheese.g, ink::cheese.b, alpha}, platform::render::HAlign::Center,
          OutlineFor(ink::cheese));
}

std::string MoneyPop::TextOf(double amount) { return "+$" + PriceText::GetStringPrice(amount); }

float MoneyPop::HalfWidth(double amount) {
    constexpr float kPixelsPerUnit = 100;  // measured at about the size it is drawn
    platform::render::TextStyle style;
    style.fontSize = size;
    style.wrap = false;
    const auto block = platform::render::LayOutText(TextOf(amount), style, 0, platform::render::TextMetrics::Active(),
                                                    kPixelsPerUnit);
    return block.size.x / kPixelsPerUnit / 2;
}

void SpawnMoneyPop(platform::World& world, platform::Vec3 at, double amount) {
    GameObject* o = world.CreateGameObject("MoneyPop");
    o->transform().localPosition = at;
    auto* pop = o->AddComponent<MoneyPop>();
    pop->text = MoneyPop::TextOf(amount);
    pop->sortingOrder = 5;
}

void BurstArt::Update() {
    age += platform::Time::deltaTime();
    if (age >= seconds) Destroy(&gameObject());
}

void BurstArt::Draw(Canvas& c) {
    const float k = std::clamp(age / seconds, 0.0f, 1.0f);
    const float fade = 1 - k * k;
    // Rays from the middle of the storey, growing and fading.
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 0.5236f + k * 0.6f;
        const float r0 = 0.3f + k * 1.4f, r1 = r0 + 0.5f + k * 0.6f;
        c.Line({std::cos(a) * r0, std::sin(a) * r0 * 0.6f}, {std::cos(a) * r1, std::sin(a) * r1 * 0.6f}, 0.07f,
               Color{1, 0.88f, 0.35f, 0.9f * fade});
    }
    // Confetti thrown up and falling back.
    const Color colors[] = {ink::tomato, ink::cheese, ink::basil, ink::blue, ink::white};
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) * 2.39996f;
        const float speed = 1.2f + float(i % 5) * 0.35f;
        const Vec2 p{std::cos(a) * speed * k * 1.6f, std::sin(a) * speed * k * 0.9f + 1.2f * k - 1.6f * k * k};
        c.FillRect({p.x - 0.05f, p.y - 0.03f, 0.1f, 0.06f}, Color{colors[i % 5].r, colors[i % 5].g, colors[i % 5].b, fade});
    }
    Label(c, {0, 0.15f + k * 0.5f}, "\xe2\x98\x85", 0.6f + k * 0.3f, Color{1, 0.85f, 0.25f, fade});  // a star
}

void SpawnBurst(platform::World& world, platform::Vec3 at) {
    GameObject* o = world.CreateGameObject("FloorBurst");
    o->transform().localPosition = at;
    o->AddComponent<BurstArt>()->sortingOrder = 5;  // over the tower and its labels, under the interface
}

void FirstTapHint::Awake() {
    // Brand new: nothing of the first floor stored yet (a fresh install, or after a golden pizza).
    brandNew_ = !PlayerPrefs::HasKey(PlayerSave::KITCHENS_SAVE_KEY);
    SetShown(hand, false);
    SetShown(line, false);
}

void FirstTapHint::Update() {
    if (done_) return;
    const bool show = brandNew_ && chef && !chef->alreadyClicked && !chef->isAutomated;
    if (!show) done_ = true;  // once tapped, the hand and its line are gone for good
    // Behind a window the tower takes no tap (and a docked card moves it under the interface): they wait.
    const bool behind = ModalInput::AnyUp();
    SetShown(hand, show && !behind);
    SetShown(line, show && !behind);
}

}  // namespace pizzeria::art
