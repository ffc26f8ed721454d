// Every button that cannot be pressed wears a padlock beside its greyed look, so the state is never told by
// colour alone: read back from what the dressed game scene draws.
#include <gtest/gtest.h>

#include "economy/player_save.h"
#include "scenes/art/art_kit.h"
#include "scenes/dressed_game_scene.h"

namespace pizzeria {
namespace {
using platform::render::Rect;

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.01f && std::abs(a.g - b.g) < 0.01f && std::abs(a.b - b.b) < 0.01f && a.a > 0.5f;
}
bool Inside(Rect inner, Rect outer) {
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 && inner.x + inner.w <= outer.x + outer.w + 1 &&
           inner.y + inner.h <= outer.y + outer.h + 1;
}
bool Overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

class Padlocks : public GameSceneClicks {
public:
    // The padlocks of the frame, in pixels: a dark disc with a white shackle and a white body on it and a dark
    // keyhole on the body, drawn one after the other.
    std::vector<Rect> Drawn() {
        device.Reset();
        renderer.Render(world());
        const auto& calls = device.calls();
        std::vector<Rect> found;
        using Kind = render::NullRenderDevice::Call::Kind;
        for (size_t i = 0; i + 3 < calls.size(); ++i) {
            const auto &disc = calls[i], &shackle = calls[i + 1], &body = calls[i + 2], &hole = calls[i + 3];
            if (disc.kind != Kind::Triangles || shackle.kind != Kind::Triangles || body.kind != Kind::Triangles ||
                hole.kind != Kind::Triangles)
                continue;
            if (!Near(disc.color, art::ink::outline) || !Near(shackle.color, art::ink::white) ||
                !Near(body.color, art::ink::white) || !Near(hole.color, art::ink::outline))
                continue;
            if (disc.bounds.w < 4 || std::abs(disc.bounds.w - disc.bounds.h) > 2) continue;  // a disc, not a plate
            if (Inside(shackle.bounds, disc.bounds) && Inside(body.bounds, disc.bounds) && Inside(hole.bounds, body.bounds))
                found.push_back(disc.bounds);
        }
        return found;
    }
    // Where the object is drawn on the screen, in pixels (y down): an interface rect or a world collider.
    Rect PixelRect(GameObject* o) {
        renderer.Render(world());
        Vec2 a, b;
        if (auto* ui = o->GetComponent<render::UiRect>()) {
            const render::UiFrame f = render::ResolveUiFrame(*ui);
            const float k = renderer.uiScale();
            const Vec2 lo = f.ToScreenUnits({f.localRect.x, f.localRect.y});
            const Vec2 hi = f.ToScreenUnits({f.localRect.x + f.localRect.w, f.localRect.y + f.localRect.h});
            a = {lo.x * k, device.pixelSize().y - lo.y * k};
            b = {hi.x * k, device.pixelSize().y - hi.y * k};
        } else {
            auto* box = o->GetComponent<render::BoxCollider2D>();
            EXPECT_NE(box, nullptr) << o->name();
            const auto toWorld = render::SceneRenderer::LocalToWorld(*o);
            const auto view = renderer.ViewOf(world());
            a = view.WorldToScreen(toWorld.Apply(box->offset - box->size * 0.5f));
            b = view.WorldToScreen(toWorld.Apply(box->offset + box->size * 0.5f));
        }
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    int PadlocksOn(const std::string& name) {
        const Rect r = PixelRect(Obj(name));
        int n = 0;
        for (const Rect& lock : Drawn()) n += Overlap(lock, r) ? 1 : 0;
        return n;
    }
};

TEST_F(Padlocks, EveryButtonThatCannotBePressedWearsOneAndLosesItOnceItCan) {
    struct Case {
        const char* what;
        const char* opener;  // what opens the button's window (none for a button in the tower)
        const char* button;
        const char* closer;
    };
    const Case cases[] = {
        {"the next floor's buy button", nullptr, "Floor 1/Cover/BuyButton", nullptr},
        {"the kitchen's level-up", "Floor 0/LevelUpButton", "KitckenWindow/LevelUp", "KitckenWindow/Close"},
        {"the elevator's level-up", "ElevatorManager/Level", "ElevatorWindow/LevelUp", "ElevatorWindow/Close"},
        {"the delivery's level-up", "DeliveryManager/Level", "DeliveryWindow/LevelUp", "DeliveryWindow/Close"},
        {"a manager's hire", "ElevatorBoss", "HiringWindow/Hire", "HiringWindow/Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Execute("money 0");
        if (c.opener) {
            Click(c.opener);
            runner->Advance(0.5);
        }
        EXPECT_EQ(PadlocksOn(c.button), 1) << "out of money";
        Click(c.button);
        EXPECT_EQ(PlayerSave::Money(), 0) << "a locked button does nothing";
        Execute("money 1e9");
        runner->Advance(0.1);
        EXPECT_EQ(PadlocksOn(c.button), 0) << "affordable";
        if (c.closer) {
            Click(c.closer);
            runner->Advance(0.5);
        }
    }
}

}  // namespace
}  // namespace pizzeria
