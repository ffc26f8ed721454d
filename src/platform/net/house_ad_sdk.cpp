#include "platform/net/house_ad_sdk.h"

#include <algorithm>
#include <cmath>

#include "platform/render/drawable.h"
#include "platform/render/ui_rect.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace platform::net {
namespace {
template <class T>
const void* Identity(T* l) {
    return dynamic_cast<const void*>(l);
}

// A pressable element of the overlay.
class HouseAdButton : public Component {
public:
    std::function<void()> onClick;
    void OnPointerUp(const PointerEvent&) override {
        if (onClick) onClick();
    }
};

GameObject* Element(World& w, const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos,
                    Vec2 size) {
    GameObject* o = w.CreateGameObject(name, parent);
    auto* r = o->AddComponent<render::UiRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return o;
}

Text* Label(GameObject* o, const std::string& text, float size, Color color) {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}
}  // namespace

HouseAdSdk::~HouseAdSdk() {
    if (auto* o = overlay_.get()) Destroy(o);
}

void HouseAdSdk::Queue(const void* listener, std::function<void()> call) { answers_.push_back({listener, std::move(call)}); }

void HouseAdSdk::Initialize(const std::string&, bool, IAdsInitializationListener* l) {
    if (l) Queue(Identity(l), [l] { l->OnInitializationComplete(); });
}

void HouseAdSdk::Load(const std::string& placement, IAdsLoadListener* l) {
    if (l) Queue(Identity(l), [l, placement] { l->OnAdLoaded(placement); });
}

void HouseAdSdk::Show(const std::string& placement, IAdsShowListener* l) {
    if (!l) return;
    if (showListener_ || !World::Current()) {
        Queue(Identity(l), [l, placement] { l->OnAdShowFailure(placement, AdsShowError::NotReady, "an ad is showing"); });
        return;
    }
    showing_ = placement;
    showListener_ = l;
    rewarded_ = placement == settings_.rewardedPlacement;
    shownAt_ = Time::realtimeAsDouble();
    BuildOverlay(rewarded_);
    Queue(Identity(l), [l, placement] { l->OnAdShowStart(placement); });
}

void HouseAdSdk::BuildOverlay(bool rewarded) {
    World& w = *World::Current();
    GameObject* root = Element(w, "HouseAd", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    w.DontDestroyOnLoad(root);
    auto* shade = root->AddComponent<Image>();  // takes every press, so the game behind stays untouched
    shade->color = {0.08f, 0.05f, 0.04f, 0.94f};
    GameObject* card = Element(w, "Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {860, 1100});
    card->AddComponent<Image>()->color = {0.96f, 0.78f, 0.35f, 1};
    card->AddComponent<render::ImageFillOptions>()->cornerRadius = 48;
    Label(Element(w, "Title", card, {0.5f, 1}, {0.5f, 1}, {0, -160}, {780, 200}), "PIZZERIA", 110, {0.55f, 0.12f, 0.08f, 1});
    Label(Element(w, "Pitch", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {760, 420}),
          rewarded ? "Watch to the end for your bonus!\nThe ovens are hot and the tower keeps growing."
                   : "Hungry for more floors?\nYour tower is waiting.",
          54, {0.2f, 0.1f, 0.05f, 1});
    GameObject* slice = Element(w, "Slice", card, {0.5f, 0}, {0.5f, 0}, {0, 260}, {260, 260});
    slice->AddComponent<Image>()->color = {0.85f, 0.25f, 0.12f, 1};
    slice->AddComponent<render::ImageFillOptions>()->cornerRadius = 130;
    countdown_ = Label(Element(w, "Countdown", root, {0.5f, 0}, {0.5f, 0}, {0, 240}, {800, 100}), "", 52, Color::White());

    GameObject* close = Element(w, rewarded ? "Skip" : "Close", root, {1, 1}, {1, 1}, {-120, -120}, {rewarded ? 220.0f : 120.0f, 120});
    close->AddComponent<Image>()->color = {0.15f, 0.15f, 0.15f, 0.9f};
    close->AddComponent<render::ImageFillOptions>()->cornerRadius = 60;
    Label(Element(w, "Label", close, {0, 0}, {1, 1}, {0, 0}, {0, 0}), rewarded ? "Skip" : "X", 56, Color::White());
    close->AddComponent<HouseAdButton>()->onClick = [this, rewarded] { rewarded ? PressSkip() : PressClose(); };
    close->SetActive(rewarded);
    closeButton_ = close;
    overlay_ = root;
}

void HouseAdSdk::PressClose() {
    if (showListener_ && !rewarded_ && closeButton_ && closeButton_->activeSelf()) Finish(AdsShowCompletionState::Completed);
}
void HouseAdSdk::PressSkip() {
    if (showListener_ && rewarded_) Finish(AdsShowCompletionState::Skipped);
}

void HouseAdSdk::Finish(AdsShowCompletionState state) {
    IAdsShowListener* l = showListener_;
    const std::string placement = showing_;
    showListener_ = nullptr;
    showing_.clear();
    if (auto* o = overlay_.get()) Destroy(o);
    overlay_ = nullptr;
    Queue(Identity(l), [l, placement, state] { l->OnAdShowComplete(placement, state); });
}

void HouseAdSdk::Poll() {
    if (showListener_) {
        const double elapsed = Time::realtimeAsDouble() - shownAt_;
        if (rewarded_) {
            const double left = settings_.rewardedLength - elapsed;
            if (left <= 0) {
                Finish(AdsShowCompletionState::Completed);
            } else if (countdown_) {
                countdown_->text = "Reward in " + std::to_string(int(std::ceil(left))) + " s";
            }
        } else {
            const double left = settings_.interstitialCloseAfter - elapsed;
            if (left <= 0 && closeButton_ && !closeButton_->activeSelf()) closeButton_->SetActive(true);
            if (countdown_) countdown_->text = left > 0 ? "Close in " + std::to_string(int(std::ceil(left))) + " s" : "";
        }
    }
    auto now = std::move(answers_);
    answers_.clear();
    for (auto& a : now) a.call();
}

void HouseAdSdk::Forget(const void* listener) {
    std::erase_if(answers_, [&](const Answer& a) { return a.listener == listener; });
    if (showListener_ && Identity(showListener_) == listener) {
        showListener_ = nullptr;
        if (auto* o = overlay_.get()) Destroy(o);
    }
}

}  // namespace platform::net
