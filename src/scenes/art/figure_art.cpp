/*
 * Draws the chef, manager, courier and client from plain canvas shapes, posed by the state of the
 * Animator on the same object. For the first three, LookNow boils state and time down to a few
 * flags and whole beat steps; PoseKey hashes that look and Draw paints from it, so equal keys mean
 * equal pictures. The client has no such step here: its Draw reads the animator's time directly
 * and moves smoothly. Shapes are layered by call order, and the figures face left.
 */
#include "scenes/art/figure_art.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/animator.h"
#include "platform/game_object.h"
#include "platform/widgets.h"

namespace pizzeria::art {
namespace {
// Outline width, in local units, shared by the outlined parts of the figures.
constexpr float kLine = 0.03f;

struct Pose {
    std::string state;
    float time = 0;
};
// Without an Animator the state is empty, which matches none of the names tested below, so the
// figure takes its resting pose.
Pose PoseOf(const platform::GameObject& o) {
    if (auto* a = o.GetComponent<platform::Animator>()) return {a->state(), a->stateTime()};
    return {};
}

// Legs and shoes; `phase` swings them while walking.
void Legs(Canvas& c, float feet, float phase, Color trousers, bool walking) {
    const float swing = walking ? std::sin(phase) * 0.09f : 0;
    for (float side : {-1.0f, 1.0f}) {
        // The hips stay at 0.07 either side while the feet swing in opposite directions: at full
        // swing they stand at 0.16 each side, half a turn later they cross by 0.02.
        const float x = side * 0.07f + swing * side;
        c.Line({side * 0.07f, feet + 0.3f}, {x, feet + 0.05f}, 0.1f, ink::outline);
        // A narrower line over the dark one leaves a rim of 0.015 on each side as the leg's
        // outline.
        c.Line({side * 0.07f, feet + 0.3f}, {x, feet + 0.07f}, 0.07f, trousers);
        // The shoe sits 0.03 to the left of the ankle, so that it points the way the figure faces.
        c.FillEllipse({x - 0.03f, feet + 0.03f}, {0.07f, 0.04f}, ink::outline);
    }
}

// Head facing left with eyes and a smile; `mustache` for the bosses.
void Head(Canvas& c, Vec2 p, Color skinTone, bool mustache) {
    OutlinedEllipse(c, p, {0.15f, 0.15f}, skinTone, kLine);
    c.FillCircle({p.x - 0.15f, p.y - 0.01f}, 0.04f, Shade(skinTone, 0.92f));  // nose
    // Both eyes are shifted towards the nose, which is what turns the round head to the left.
    c.FillEllipse({p.x - 0.07f, p.y + 0.04f}, {0.018f, 0.028f}, ink::outline);
    c.FillEllipse({p.x + 0.02f, p.y + 0.04f}, {0.018f, 0.028f}, ink::outline);
    if (mustache) c.FillEllipse({p.x - 0.08f, p.y - 0.05f}, {0.08f, 0.025f}, Hex(0x4a2c1a));
    else c.FillPie({p.x - 0.05f, p.y - 0.04f}, 0.045f, 200, 140, ink::outline);
}

void ChefHat(Canvas& c, Vec2 p, Color band) {
    OutlinedRect(c, {p.x - 0.12f, p.y, 0.24f, 0.1f}, 0.0f, band, kLine);
    OutlinedEllipse(c, {p.x, p.y + 0.2f}, {0.15f, 0.12f}, ink::white, kLine);
    // The puff's outline reaches down to 0.05 above p, inside the band, so this part of the band
    // is painted again to cover it.
    c.FillRect({p.x - 0.12f, p.y + 0.03f, 0.24f, 0.07f}, band);
}

Color SkinOf(int look) {
    const Color tones[] = {ink::skin, Hex(0xd9a074), Hex(0x8d5a3b), Hex(0xf6d2b5)};
    // The clamp keeps an unexpected look inside the table instead of reading past its end.
    return tones[std::clamp(look, 0, 3)];
}
}  // namespace

ChefArt::Look ChefArt::LookNow() const {
    const Pose pose = PoseOf(gameObject());
    Look l;
    l.walking = pose.state == "Walk" || pose.state == "WalkPizza";
    // WalkPizza counts as both walking and carrying; FinishPrepare carries too, but standing still
    // and with the box raised.
    l.carrying = pose.state == "WalkPizza" || pose.state == "FinishPrepare";
    l.preparing = pose.state == "Prepare";
    l.lifting = pose.state == "FinishPrepare";
    // Only the beats the pose shows count, so poses that look the same are one.
    if (l.walking) l.step = BeatStep(pose.time * 9);
    else l.idle = BeatStep(Clock() * 2);
    // Kneading runs beside the idle beat, since a preparing chef is not walking. A state time of
    // 0.5 gives 6 radians, which is step 15 of 16.
    if (l.preparing) l.knead = BeatStep(pose.time * 12);
    return l;
}

// Holds whatever Draw depends on, feet included. A new input to Draw has to be added here as well,
// or two different pictures would share one key.
uint64_t ChefArt::PoseKey() const {
    const Look l = LookNow();
    return KeyOf({float(l.walking), float(l.carrying), float(l.preparing), float(l.lifting), float(l.step), float(l.idle),
                  float(l.knead), feet});
}

void ChefArt::Draw(Canvas& c) {
    const Look l = LookNow();
    const bool walking = l.walking, carrying = l.carrying;
    const float step = StepAngle(l.step);
    // The absolute sine gives two bobs per turn, one for each footfall; a standing chef only sways
    // by 0.008.
    const float bob = walking ? std::abs(std::sin(step)) * 0.03f : std::sin(StepAngle(l.idle)) * 0.008f;
    const float f = feet;
    c.FillEllipse({0, f}, {0.22f, 0.04f}, Color{0, 0, 0, 0.18f});
    Legs(c, f, step, Hex(0x3b3b4a), walking);
    // Only the body above the legs rides on the bob; the shadow and the legs are placed from f and
    // stay on the floor.
    const float y = f + bob;
    // Coat with buttons and apron.
    OutlinedRect(c, {-0.17f, y + 0.26f, 0.34f, 0.38f}, 0.1f, ink::white, kLine);
    c.FillRect({-0.14f, y + 0.26f, 0.28f, 0.16f}, Hex(0xe9e2d6));
    c.FillCircle({-0.02f, y + 0.55f}, 0.02f, ink::outline);
    c.FillCircle({-0.02f, y + 0.46f}, 0.02f, ink::outline);
    c.FillRect({-0.12f, y + 0.6f, 0.24f, 0.04f}, ink::tomato);  // neckerchief
    Head(c, {0, y + 0.76f}, ink::skin, false);
    ChefHat(c, {0, y + 0.86f}, ink::white);
    // Arms and what the hands hold.
    if (l.preparing) {
        // Added to one hand and taken from the other, so the hands work the dough in opposite
        // directions.
        const float k = std::sin(StepAngle(l.knead)) * 0.05f;
        c.FillEllipse({-0.28f, y + 0.42f}, {0.16f, 0.06f}, Hex(0xf4e3c1));  // dough on the board
        c.Line({-0.05f, y + 0.55f}, {-0.24f + k, y + 0.45f}, 0.07f, ink::white);
        c.Line({0.05f, y + 0.52f}, {-0.32f - k, y + 0.46f}, 0.07f, ink::white);
        c.FillCircle({-0.24f + k, y + 0.45f}, 0.04f, ink::skin);
        c.FillCircle({-0.32f - k, y + 0.46f}, 0.04f, ink::skin);
    } else if (carrying) {
        // Arm, box and hand share the lift, so the box stays in the hand while it is raised.
        const float lift = l.lifting ? 0.12f : 0;
        c.Line({0, y + 0.55f}, {-0.22f, y + 0.5f + lift}, 0.07f, ink::white);
        PizzaBox(c, Box(-0.3f, y + 0.55f + lift, 0.34f, 0.13f), 0.02f);
        // Painted after the box, so the hand shows in front of it.
        c.FillCircle({-0.18f, y + 0.5f + lift}, 0.04f, ink::skin);
    } else {
        const float swing = walking ? std::sin(step) * 0.08f : 0;
        c.Line({0, y + 0.58f}, {-0.05f + swing, y + 0.34f}, 0.07f, ink::white);
        c.FillCircle({-0.05f + swing, y + 0.33f}, 0.04f, ink::skin);
    }
}

ManagerArt::Look ManagerArt::LookNow() const {
    const auto* spr = gameObject().GetComponent<platform::SpriteRenderer>();
    Look l;
    // A nearly black tint on the sprite renderer asks for the silhouette: 0.1 in each channel sums
    // to 0.3 and qualifies, plain white sums to 3. Without a renderer the figure is drawn in
    // colour.
    l.silhouette = spr && spr->color.r + spr->color.g + spr->color.b < 0.5f;
    const std::string_view kind = spr ? std::string_view(spr->sprite) : std::string_view();
    // The sprite's name picks the outfit. Anything else, or no renderer, becomes 3, which wears
    // the default suit and the same cap and sunglasses as 2.
    l.kind = kind == "chef_manager" ? 0 : kind == "elevator_manager" ? 1 : kind == "delivery_manager" ? 2 : 3;
    l.boosting = PoseOf(gameObject()).state == "StartBoost";
    // Stepped only while boosting, so a manager at rest keeps one key and one picture however long
    // the clock runs.
    if (l.boosting) l.hop = BeatStep(Clock() * 6);
    return l;
}

uint64_t ManagerArt::PoseKey() const {
    const Look l = LookNow();
    return KeyOf({float(l.silhouette), float(l.boosting), float(l.kind), float(l.hop), feet});
}

void ManagerArt::Draw(Canvas& c) {
    const Look l = LookNow();
    const bool silhouette = l.silhouette, boosting = l.boosting;
    // The hop lifts the whole figure, legs included, while the shadow stays at f; that gap makes
    // it read as a jump.
    const float f = feet, y = f + (boosting ? std::abs(std::sin(StepAngle(l.hop))) * 0.06f : 0);
    const Color dark{0.08f, 0.07f, 0.09f, 0.92f};
    // Swaps any colour for the dark one in a silhouette, so both versions share the code for legs,
    // suit and arm.
    auto tone = [&](Color col) { return silhouette ? dark : col; };
    Color suit = Hex(0x3d4f7a), tie = ink::tomato;
    if (l.kind == 1) suit = Hex(0x8e2f3c), tie = ink::gold;
    if (l.kind == 2) suit = Hex(0x2f7a58), tie = ink::cheese;
    // A pale halo, painted before the figure, sets the dark shape off from a dark background.
    if (silhouette) c.FillEllipse({0, y + 0.5f}, {0.36f, 0.62f}, Color{1, 1, 1, 0.18f});
    c.FillEllipse({0, f}, {0.24f, 0.045f}, Color{0, 0, 0, 0.18f});
    Legs(c, y, 0, tone(Hex(0x2a2a33)), false);
    OutlinedRect(c, {-0.2f, y + 0.26f, 0.4f, 0.42f}, 0.12f, tone(suit), kLine);
    if (!silhouette) {
        c.FillTriangle({-0.06f, y + 0.68f}, {0.06f, y + 0.68f}, {0, y + 0.5f}, ink::white);
        c.FillPolygon({{-0.025f, y + 0.66f}, {0.025f, y + 0.66f}, {0.035f, y + 0.42f}, {0, y + 0.38f}, {-0.035f, y + 0.42f}}, tie);
    }
    // Raises the drawn arm's hand from 0.35 to 0.7 above y, past the shoulder at 0.6.
    const float armUp = boosting ? 0.35f : 0;
    c.Line({-0.12f, y + 0.6f}, {-0.25f, y + 0.36f + armUp}, 0.08f, tone(suit));
    c.FillCircle({-0.25f, y + 0.35f + armUp}, 0.045f, tone(ink::skin));
    // The silhouette ends here with a blank head, one block for a hat and a question mark, so
    // neither face nor outfit is given away.
    if (silhouette) {
        c.FillCircle({0, y + 0.82f}, 0.17f, dark);
        c.FillRect({-0.16f, y + 0.9f, 0.32f, 0.12f}, dark);
        Label(c, {0, y + 0.45f}, "?", 0.3f, Color{1, 1, 1, 0.85f});
        return;
    }
    Head(c, {0, y + 0.82f}, ink::skin, true);
    if (l.kind == 0) {
        ChefHat(c, {0, y + 0.92f}, ink::gold);
    } else if (l.kind == 1) {
        OutlinedRect(c, {-0.13f, y + 0.93f, 0.26f, 0.13f}, 0.03f, suit, kLine);
        c.FillRect({-0.13f, y + 0.93f, 0.26f, 0.04f}, ink::gold);
    } else {
        OutlinedEllipse(c, {0.01f, y + 0.95f}, {0.16f, 0.08f}, suit, kLine);
        c.FillRect({-0.26f, y + 0.91f, 0.16f, 0.04f}, suit);  // cap's peak
        c.FillRect({-0.16f, y + 0.84f, 0.16f, 0.05f}, ink::outline);  // sunglasses
    }
}

CourierArt::Look CourierArt::LookNow() const {
    Look l;
    l.riding = PoseOf(gameObject()).state == "Delivery";
    // The puff angle makes 2.5 turns a second, and its step is later read as a share of one smoke
    // cycle. A parked courier leaves both steps alone and so keeps a single picture.
    if (l.riding) l.bounce = BeatStep(Clock() * 25), l.puff = BeatStep(Clock() * 2.5f * 6.2831853f);
    return l;
}

uint64_t CourierArt::PoseKey() const {
    const Look l = LookNow();
    return KeyOf({float(l.riding), float(l.bounce), float(l.puff)});
}

void CourierArt::Draw(Canvas& c) {
    const Look l = LookNow();
    const bool riding = l.riding;
    const float bounce = riding ? std::sin(StepAngle(l.bounce)) * 0.015f : 0;
    const float wheelY = -0.16f;
    c.FillEllipse({0, -0.3f}, {0.5f, 0.05f}, Color{0, 0, 0, 0.2f});
    for (float x : {-0.36f, 0.34f}) {
        // The wheels do not use the bounce, so they stay on the road while the body shakes above
        // them.
        c.FillCircle({x, wheelY}, 0.15f, ink::outline);
        c.FillCircle({x, wheelY}, 0.07f, ink::steel);
    }
    const float y = bounce;
    // Scooter body, seat and the delivery box on the back.
    c.FillPolygon({{-0.42f, y - 0.05f}, {0.4f, y - 0.05f}, {0.46f, y + 0.12f}, {0.05f, y + 0.12f}, {-0.15f, y + 0.05f}},
                  ink::outline);
    // The same shape slightly smaller, leaving the dark one beneath visible as an outline.
    c.FillPolygon({{-0.39f, y - 0.02f}, {0.38f, y - 0.02f}, {0.42f, y + 0.09f}, {0.06f, y + 0.09f}, {-0.15f, y + 0.02f}},
                  ink::tomato);
    c.Line({-0.38f, y}, {-0.3f, y + 0.5f}, 0.06f, ink::outline);  // steering column
    c.Line({-0.36f, y + 0.5f}, {-0.22f, y + 0.52f}, 0.05f, ink::outline);
    c.FillCircle({-0.42f, y + 0.36f}, 0.05f, ink::cheese);  // lamp
    OutlinedRect(c, {0.18f, y + 0.13f, 0.34f, 0.32f}, 0.04f, ink::tomato, kLine);
    c.FillCircle({0.35f, y + 0.29f}, 0.08f, ink::white);
    c.FillCircle({0.35f, y + 0.29f}, 0.05f, ink::cheese);
    // The rider.
    c.Line({0.05f, y + 0.15f}, {-0.15f, y + 0.08f}, 0.09f, Hex(0x2f3b66));
    OutlinedRect(c, {-0.06f, y + 0.14f, 0.24f, 0.34f}, 0.09f, ink::tomato, kLine);
    c.Line({0.0f, y + 0.42f}, {-0.24f, y + 0.5f}, 0.065f, ink::tomato);
    Head(c, {0.05f, y + 0.62f}, ink::skin, false);
    OutlinedEllipse(c, {0.07f, y + 0.7f}, {0.16f, 0.1f}, ink::white, kLine);  // helmet
    c.FillRect({-0.09f, y + 0.64f, 0.3f, 0.05f}, ink::tomato);
    if (riding) {
        for (int i = 0; i < 3; ++i) {
            // Three puffs a third of a cycle apart: step 8 gives 0.5, 0.83 and 0.17. Each drifts
            // back, grows and fades with t, so it is almost clear when it wraps round to the
            // start.
            const float t = std::fmod(float(l.puff) / 16 + float(i) / 3, 1.0f);
            c.FillCircle({0.55f + t * 0.4f, y + 0.0f + t * 0.1f}, 0.04f + t * 0.06f, Color{0.8f, 0.8f, 0.8f, 0.6f * (1 - t)});
        }
    }
}

void ClientArt::Draw(Canvas& c) {
    const auto* spr = gameObject().GetComponent<platform::SpriteRenderer>();
    const Pose pose = PoseOf(gameObject());
    // The last character of the sprite's name is the look, so a name ending in 2 gives 2; no name
    // gives 0. Other characters can give any number, which the clamp below brings into 0 to 3.
    const int look = spr && !spr->sprite.empty() ? spr->sprite.back() - '0' : 0;
    float dx = 0, alpha = 1;
    bool walking = false;
    // Leaving with the pizza: the client moves right and fades, so at 0.75 it is 1.2 away and half
    // clear.
    if (pose.state == "WalkPizza" && pose.time < 1.5f) dx = pose.time * 1.6f, alpha = 1 - pose.time / 1.5f, walking = true;
    // Arriving runs the same 2.4 units the other way, from the right to 0, where the client then
    // stands at full strength.
    if (pose.state == "Walk" && pose.time < 1.5f) dx = (1 - pose.time / 1.5f) * 2.4f, walking = true;
    const Color shirts[] = {Hex(0x4f7fd1), Hex(0xe07ab1), Hex(0x6bb36b), Hex(0xe3a33a)};
    const Color hair[] = {Hex(0x4a2c1a), Hex(0xf0c75e), Hex(0x1f1a17), Hex(0xb0452a)};
    const int k = std::clamp(look, 0, 3);
    const float f = -0.55f + 0.25f;  // clients stand on the pavement
    const float saved = c.alpha();
    // Multiplied into the alpha already on the canvas, so an outer fade still applies. It must be
    // put back at the end, or later drawing would inherit the client's fade.
    c.SetAlpha(saved * alpha);
    c.FillEllipse({dx, f}, {0.2f, 0.04f}, Color{0, 0, 0, 0.18f});
    const float x = dx;
    const float swing = walking ? std::sin(pose.time * 10) * 0.08f : 0;
    for (float side : {-1.0f, 1.0f}) {
        c.Line({x + side * 0.06f, f + 0.28f}, {x + side * 0.06f + swing * side, f + 0.04f}, 0.09f, ink::outline);
        c.Line({x + side * 0.06f, f + 0.28f}, {x + side * 0.06f + swing * side, f + 0.06f}, 0.06f, Hex(0x3b4660));
    }
    OutlinedRect(c, {x - 0.15f, f + 0.26f, 0.3f, 0.34f}, 0.1f, shirts[k], kLine);
    Head(c, {x, f + 0.72f}, SkinOf(k), false);
    // Hair in four cuts.
    if (k == 1) {
        c.FillEllipse({x + 0.06f, f + 0.8f}, {0.15f, 0.1f}, hair[k]);
        c.FillEllipse({x + 0.13f, f + 0.62f}, {0.06f, 0.16f}, hair[k]);
    } else if (k == 3) {
        c.FillPie({x, f + 0.76f}, 0.16f, 0, 180, hair[k]);
        c.FillCircle({x + 0.14f, f + 0.88f}, 0.06f, hair[k]);
    } else {
        // Looks 0 and 2 share this cut and differ by hair colour.
        c.FillPie({x + 0.01f, f + 0.77f}, 0.155f, 10, 160, hair[k]);
    }
    // The box takes the place of the arm; without it the arm hangs and swings with the walk.
    if (pose.state == "WalkPizza") PizzaBox(c, Box(x - 0.22f, f + 0.45f, 0.3f, 0.12f), 0.02f);
    else c.Line({x, f + 0.52f}, {x - 0.16f + swing, f + 0.3f}, 0.06f, shirts[k]);
    c.SetAlpha(saved);
}

}  // namespace pizzeria::art
