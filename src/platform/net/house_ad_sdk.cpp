/*
 * Shows ads as an overlay of interface objects in the current world and tells listeners how they
 * went. Initialize, Load and Show queue their answers, and Poll delivers them later. Show builds
 * the overlay and notes the start time; Poll then moves the countdown on until it runs out or a
 * button is pressed, and Finish removes the overlay and queues the result. A set showListener_
 * doubles as the mark that an ad is on screen, so there is one at a time. Queued calls hold raw
 * listener pointers, so a listener must outlive them or be withdrawn with Forget.
 */
#include "platform/net/house_ad_sdk.h"

#include <algorithm>
#include <cmath>

#include "platform/render/drawable.h"
#include "platform/render/text_layout.h"
#include "platform/render/ui_rect.h"
#include "platform/time.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace platform::net {
namespace {
constexpr Vec2 kCard{860, 1240};  // interface units, shrunk to fit a short screen
// Casting to void gives the address of the whole object. A class that implements both the load and
// the show listener can have different addresses for the two bases, yet gets one identity here,
// and Forget must be given that same address.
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

// Equal anchors place an element of the given size at a point of its parent; anchors {0,0} to
// {1,1} with zero size make it fill the parent.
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

// A label (on its lines as written, unless it may wrap), its size lowered until it fits the element: a longer
// translation keeps to the card.
Text* Label(GameObject* o, const std::string& text, float size, Color color, bool wrap = false) {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size * render::TextScale::factor;  // the player's text size
    t->color = color;
    o->AddComponent<render::TextLayoutOptions>()->wrap = wrap;
    // Empty text is not fitted, so the countdown label keeps its starting size when words are put
    // in later.
    if (const auto* ui = o->GetComponent<render::UiRect>(); ui && !text.empty()) {
        const render::Rect box = render::ResolveUiFrame(*ui).localRect;
        // Each step takes off 6 percent, and the limit of 24 ends the loop for text that never
        // fits, at about 23 percent of the starting size: 96 would stop near 22.
        for (int i = 0; i < 24; ++i) {
            const Vec2 want = render::PreferredTextSize(text, t->fontSize, {box.w * 0.94f, box.h}, wrap);
            if (want.x <= box.w * 0.94f && want.y <= box.h) break;
            t->fontSize *= 0.94f;
        }
    }
    return t;
}

// A round pizza of flat discs: crust, sauce, cheese and a few slices of sausage.
void Pizza(World& w, GameObject* parent, Vec2 pos, float diameter) {
    auto disc = [&](const char* name, GameObject* p, Vec2 at, float d, Color c) {
        GameObject* o = Element(w, name, p, {0.5f, 0.5f}, {0.5f, 0.5f}, at, {d, d});
        o->AddComponent<Image>()->color = c;
        // A corner radius of half the side turns the square into a circle.
        o->AddComponent<render::ImageFillOptions>()->cornerRadius = d / 2;
        // The discs are decoration and must not catch presses.
        o->GetComponent<render::UiRect>()->raycastTarget = false;
        return o;
    };
    GameObject* crust = disc("Pizza", parent, pos, diameter, {0.82f, 0.55f, 0.24f, 1});
    disc("Sauce", crust, {0, 0}, diameter * 0.86f, {0.76f, 0.17f, 0.09f, 1});
    GameObject* cheese = disc("Cheese", crust, {0, 0}, diameter * 0.76f, {0.99f, 0.84f, 0.42f, 1});
    // The cheese's radius, half of 0.76; the slice positions are fractions of it. At diameter 320
    // it is 121.6, and the outermost slice reaches about 101, so all of them lie on the cheese.
    const float r = diameter * 0.38f;
    for (Vec2 at : {Vec2{-0.5f, 0.3f}, Vec2{0.38f, 0.5f}, Vec2{0.06f, -0.06f}, Vec2{-0.32f, -0.53f}, Vec2{0.53f, -0.27f},
                    Vec2{-0.62f, -0.12f}})
        disc("Sausage", cheese, {at.x * r, at.y * r}, diameter * 0.15f, {0.62f, 0.11f, 0.08f, 1});
}
}  // namespace

HouseAdSdk::~HouseAdSdk() {
    // The overlay's button calls back into this object, so it must not outlive it.
    if (auto* o = overlay_.get()) Destroy(o);
}

void HouseAdSdk::Queue(const void* listener, std::function<void()> call) { answers_.push_back({listener, std::move(call)}); }

void HouseAdSdk::Initialize(const std::string&, bool, IAdsInitializationListener* l) {
    if (l) Queue(Identity(l), [l] { l->OnInitializationComplete(); });
}

void HouseAdSdk::Load(const std::string& placement, IAdsLoadListener* l) {
    // The placement is captured by value, since the answer runs after the caller's string may be
    // gone.
    if (l) Queue(Identity(l), [l, placement] { l->OnAdLoaded(placement); });
}

void HouseAdSdk::Show(const std::string& placement, IAdsShowListener* l) {
    // Without a listener there would be nothing to mark the ad as showing, so none is started.
    if (!l) return;
    // Refused when an ad is on screen, which carries on undisturbed, or when there is no world to
    // build the overlay in.
    if (showListener_ || !World::Current()) {
        Queue(Identity(l), [l, placement] { l->OnAdShowFailure(placement, AdsShowError::NotReady, "an ad is showing"); });
        return;
    }
    showing_ = placement;
    showListener_ = l;
    // The placement alone decides the kind: a name other than the rewarded one gives an
    // interstitial.
    rewarded_ = placement == settings_.rewardedPlacement;
    shownAt_ = Time::realtimeAsDouble();
    BuildOverlay(rewarded_);
    // Queued before any result can be, so the listener hears of the start before the completion.
    Queue(Identity(l), [l, placement] { l->OnAdShowStart(placement); });
}


std::string HouseAdSdk::Say(const std::string& key, const std::string& english, int seconds) const {
    std::string text = settings_.text ? settings_.text(key, english) : english;
    // Replaces the first "{n}", three characters long: "Close in {n} s" with 4 becomes "Close in 4
    // s". Text without it passes unchanged.
    if (const size_t at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, std::to_string(seconds));
    return text;
}

void HouseAdSdk::BuildOverlay(bool rewarded) {
    // Show has checked that there is a current world.
    World& w = *World::Current();
    GameObject* root = Element(w, "HouseAd", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    w.DontDestroyOnLoad(root);
    auto* shade = root->AddComponent<Image>();  // takes every press, so the game behind stays untouched
    shade->color = {0.08f, 0.05f, 0.04f, 0.94f};
    GameObject* card = Element(w, "Card", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, kCard);
    card->AddComponent<Image>()->color = {0.99f, 0.9f, 0.66f, 1};
    card->AddComponent<render::ImageFillOptions>()->cornerRadius = 48;
    // The tag grows with its word (a longer one in some languages), from the card's left edge.
    const std::string tagText = Say("ad_tag", "AD");
    const float large = render::TextScale::factor;  // large text: the plates grow with their words
    // The huge width measures the word on a single line. At text factor 1 a word 100 wide gives a
    // tag of 148, and one 60 wide gives the minimum of 120.
    const float tagWidth = std::max(120.0f, render::PreferredTextSize(tagText, 34 * large, {1e6f, 56}, false).x + 48 * large);
    // The position is that of the tag's centre, so adding half the width holds the left edge at
    // 40: a tag of 148 runs from 40 to 188.
    GameObject* tag = Element(w, "Tag", card, {0, 1}, {0, 1}, {40 + tagWidth / 2, -60}, {tagWidth, 56 * large});
    tag->AddComponent<Image>()->color = {0.3f, 0.2f, 0.15f, 0.85f};
    tag->AddComponent<render::ImageFillOptions>()->cornerRadius = 28;
    Label(Element(w, "Label", tag, {0, 0}, {1, 1}, {0, 0}, {0, 0}), tagText, 34, {1, 0.93f, 0.8f, 1});
    const Color red{0.6f, 0.13f, 0.08f, 1}, brown{0.25f, 0.13f, 0.06f, 1};
    // The count moves on only when the game supplies the cards, and a refused Show does not use up
    // a number.
    const HouseAdCard says = settings_.card ? settings_.card(rewarded, shownCount_++)
                                            : HouseAdCard{"", rewarded ? Say("watch_to_the_end", "Watch to the end") : "", ""};
    Label(Element(w, "Title", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 450}, {780, 150}), says.title, 96, red);
    const bool headline = !says.headline.empty();
    if (headline) Label(Element(w, "Headline", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 320}, {780, 90}), says.headline, 56, brown);
    // Without a headline the pitch moves up into the space it leaves.
    Label(Element(w, "Pitch", card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, headline ? 170.0f : 230.0f}, {760, 230}), says.text,
          44, brown, true);
    Pizza(w, card, {0, -170}, 320);
    // Forgets the last ad's number, so this ad's first line is written even if the seconds are the
    // same.
    countdownSeconds_ = -1;
    // Sits lower in a rewarded ad to leave room for the progress bar above it.
    countdown_ = Label(Element(w, "Countdown", card, {0.5f, 0}, {0.5f, 0}, {0, rewarded ? 90.0f : 150.0f}, {780, 80}), "", 48, brown);
    if (rewarded) {
        GameObject* track = Element(w, "Progress", card, {0.5f, 0}, {0.5f, 0}, {0, 160}, {640, 28});
        track->AddComponent<Image>()->color = {0.3f, 0.2f, 0.15f, 0.25f};
        track->AddComponent<render::ImageFillOptions>()->cornerRadius = 14;
        GameObject* bar = Element(w, "Fill", track, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        progress_ = bar->AddComponent<Image>();
        progress_->color = {0.9f, 0.45f, 0.12f, 1};
        progress_->SetFillAmount(0);
        bar->AddComponent<render::ImageFillOptions>()->cornerRadius = 14;
    }
    card_ = card;

    // Keeps the button at least 10 units from the right edge as it grows. At factor 1 Skip is 220
    // wide with its centre 120 in; at factor 1.5 it is 330 wide and the centre moves to 175.
    const float closeWidth = (rewarded ? 220.0f : 120.0f) * large, closeX = std::max(120.0f, closeWidth / 2 + 10);
    GameObject* close = Element(w, rewarded ? "Skip" : "Close", root, {1, 1}, {1, 1}, {-closeX, -120}, {closeWidth, 120 * large});
    close->AddComponent<Image>()->color = {0.15f, 0.15f, 0.15f, 0.9f};
    close->AddComponent<render::ImageFillOptions>()->cornerRadius = 60;
    Label(Element(w, "Label", close, {0, 0}, {1, 1}, {0, 0}, {0, 0}), rewarded ? Say("ad_skip", "Skip") : "X", 56, Color::White());
    close->AddComponent<HouseAdButton>()->onClick = [this, rewarded] { rewarded ? PressSkip() : PressClose(); };
    // Skip can be pressed from the start; Close stays hidden until Poll turns it on.
    close->SetActive(rewarded);
    closeButton_ = close;
    overlay_ = root;
    FitToScreen();
}

void HouseAdSdk::FitToScreen() {
    GameObject* card = card_.get();
    if (!card) return;
    const Vec2 screen = render::UiRect::screenUnits;
    // Never enlarges the card, and leaves a tenth of the screen free. On 1920 by 1080 units the
    // height decides: 972 / 1240 is about 0.78. The close button hangs on the root, so it is not
    // shrunk.
    const float k = std::min({1.0f, screen.x * 0.9f / kCard.x, screen.y * 0.9f / kCard.y});
    card->transform().localScale = {k, k, 1};
}

void HouseAdSdk::PressClose() {
    // The button must be visible, so calling this directly cannot shorten the wait either.
    if (showListener_ && !rewarded_ && closeButton_ && closeButton_->activeSelf()) Finish(AdsShowCompletionState::Completed);
}
void HouseAdSdk::PressSkip() {
    // Finish clears the listener, so a second press does nothing.
    if (showListener_ && rewarded_) Finish(AdsShowCompletionState::Skipped);
}

void HouseAdSdk::Finish(AdsShowCompletionState state) {
    // The listener and placement are copied, then the state is cleared before the result is
    // delivered, so a listener may call Show again from OnAdShowComplete.
    IAdsShowListener* l = showListener_;
    const std::string placement = showing_;
    showListener_ = nullptr;
    showing_.clear();
    if (auto* o = overlay_.get()) Destroy(o);
    overlay_ = nullptr;
    Queue(Identity(l), [l, placement, state] { l->OnAdShowComplete(placement, state); });
}

void HouseAdSdk::ShowCountdown(int seconds) {
    if (!countdown_ || seconds == countdownSeconds_) return;
    countdownSeconds_ = seconds;
    if (seconds <= 0) countdown_->text.clear();
    else if (rewarded_) countdown_->text = Say("ad_reward_in", "Reward in {n} s", seconds);
    else countdown_->text = Say("ad_close_in", "Close in {n} s", seconds);
}

void HouseAdSdk::Poll() {
    if (showListener_) {
        FitToScreen();
        const double elapsed = Time::realtimeAsDouble() - shownAt_;
        if (rewarded_) {
            // After 4.3 of 15 seconds 10.7 are left: the line shows 11 and the bar stands at about
            // 0.29. Rounding up keeps it from reaching 0 before the ad ends.
            const double left = settings_.rewardedLength - elapsed;
            if (left <= 0) {
                // The completion queued here is delivered by the loop at the end of this same
                // Poll.
                Finish(AdsShowCompletionState::Completed);
            } else {
                ShowCountdown(int(std::ceil(left)));
                if (progress_) progress_->SetFillAmount(float(elapsed / settings_.rewardedLength));
            }
        } else {
            const double left = settings_.interstitialCloseAfter - elapsed;
            // The end of the wait only reveals the button; an interstitial stays up until it is
            // pressed.
            if (left <= 0 && closeButton_ && !closeButton_->activeSelf()) closeButton_->SetActive(true);
            ShowCountdown(left > 0 ? int(std::ceil(left)) : 0);
        }
    }
    // Taken out first, so answers queued by a listener wait for the next Poll and cannot disturb
    // the loop.
    auto now = std::move(answers_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    answers_.clear();
    for (auto& a : now) a.call();
}

void HouseAdSdk::Forget(const void* listener) {
    std::erase_if(answers_, [&](const Answer& a) { return a.listener == listener; });
    // If this listener's ad is on screen, it is taken down with no completion, and clearing the
    // pointer lets the next Show go ahead.
    if (showListener_ && Identity(showListener_) == listener) {
        showListener_ = nullptr;
        if (auto* o = overlay_.get()) Destroy(o);
    }
}

}  // namespace platform::net
