#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/game_object.h"
#include "platform/render/box_collider_2d.h"
#include "platform/render/sprite_library.h"
#include "platform/render/ui_rect.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace platform::render {
namespace {
constexpr float kWorldTextUnitsPerPoint = 0.01f;  // a world label's fontSize 100 is one world unit

Camera* MainCamera(const World& world) {
    for (auto& o : world.objects())
        if (o->activeInHierarchy())
            if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

TextStyle StyleOf(const Text& t) {
    TextStyle s;
    s.fontSize = t.fontSize;
    s.color = t.color;
    if (auto* o = t.gameObject().GetComponent<TextLayoutOptions>()) {
        s.hAlign = o->hAlign;
        s.vAlign = o->vAlign;
        s.wrap = o->wrap;
    }
    return s;
}
}  // namespace

SceneRenderer::SceneRenderer(RenderDevice& device, RenderSettings settings)
    : device_(device), settings_(settings), canvas_(device) {}

void SceneRenderer::Attach(World& world) {
    world.SetRenderer([this](World& w) { Render(w); });
}

float SceneRenderer::uiScale() const { return UiScaleFor(device_.pixelSize(), settings_.uiReference, settings_.uiMatch); }

OrthoView SceneRenderer::ViewOf(const World& world) const {
    const Vec2 px = device_.pixelSize();
    OrthoView v;
    if (Camera* cam = MainCamera(world)) {
        cam->pixelWidth = px.x;
        cam->pixelHeight = px.y;
        v = cam->view();
    }
    v.viewportWidth = px.x;
    v.viewportHeight = px.y;
    return v;
}

Affine SceneRenderer::LocalToWorld(const GameObject& o) {
    const Transform& t = o.transform();
    const Vec3 p = t.position(), s = t.lossyScale();
    const float r = t.eulerZ() * std::numbers::pi_v<float> / 180, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, p.x, p.y};
}

Affine SceneRenderer::WorldObjectMap(const GameObject& o, const OrthoView& view) {
    return LocalToWorld(o).Then(view.WorldToScreenMap());
}

Affine SceneRenderer::UiMap(const UiFrame& f) const {
    const float k = uiScale(), h = device_.pixelSize().y;
    return {k * f.scale.x, 0, 0, -k * f.scale.y, f.origin.x * k, h - f.origin.y * k};
}

void SceneRenderer::Render(World& world) {
    const float k = uiScale();
    const Vec2 px = device_.pixelSize();
    UiRect::screenUnits = {px.x / k, px.y / k};
    UiRect::pixelsPerUnit = k;
    const OrthoView view = ViewOf(world);
    Camera* cam = MainCamera(world);
    device_.Clear(cam ? cam->backgroundColor : settings_.clearColor);
    for (const DrawItem& item : CollectDrawItems(world)) DrawItemNow(item, view);
    if (clipping_) device_.SetClip(nullptr), clipping_ = false;
}

bool SceneRenderer::ClipOf(const GameObject& o, Rect& pixels) const {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        if (!g.GetComponent<RectMask>()) continue;
        const auto* ui = g.GetComponent<UiRect>();
        if (!ui) return false;
        const UiFrame f = ResolveUiFrame(*ui);
        const Affine map = UiMap(f);
        const Vec2 a = map.Apply({f.localRect.x, f.localRect.y});
        const Vec2 b = map.Apply({f.localRect.x + f.localRect.w, f.localRect.y + f.localRect.h});
        pixels = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
        return true;
    }
    return false;
}

void SceneRenderer::DrawItemNow(const DrawItem& item, const OrthoView& view) {
    Component* c = item.component;
    GameObject& o = c->gameObject();
    const float alpha = GroupAlpha(o);
    if (alpha <= 0) return;
    canvas_.SetAlpha(alpha);
    Rect local{};
    Rect clip{};
    const bool clipped = item.layer == DrawLayer::Screen && ClipOf(o, clip);
    if (clipped || clipping_) device_.SetClip(clipped ? &clip : nullptr), clipping_ = clipped;
    if (item.layer == DrawLayer::Screen) {
        auto* ui = o.GetComponent<UiRect>();
        const UiFrame f = ui ? ResolveUiFrame(*ui) : UiFrame{{0, 0}, {1, 1}, {0, 0, UiRect::screenUnits.x, UiRect::screenUnits.y}};
        canvas_.SetTransform(UiMap(f));
        local = f.localRect;
        if (clipped) {  // wholly outside its mask: nothing to draw
            const Affine map = UiMap(f);
            const Vec2 a = map.Apply({local.x, local.y}), b = map.Apply({local.x + local.w, local.y + local.h});
            if (std::max(a.x, b.x) < clip.x || std::min(a.x, b.x) > clip.x + clip.w || std::max(a.y, b.y) < clip.y ||
                std::min(a.y, b.y) > clip.y + clip.h)
                return;
        }
    } else {
        canvas_.SetTransform(WorldObjectMap(o, view));
    }
    if (auto* d = dynamic_cast<Drawable*>(c)) {
        d->localRect_ = local;
        d->Draw(canvas_);
    } else if (auto* img = dynamic_cast<Image*>(c)) {
        const PixelImage* sprite = SpriteLibrary::Find(img->sprite);
        ImageFill fill{FillMethod::Horizontal, img->fillAmount(), 0, true};
        float radius = 0;
        if (auto* f = o.GetComponent<ImageFillOptions>()) fill.method = f->method, fill.origin = f->origin,
                                                          fill.clockwise = f->clockwise, radius = f->cornerRadius;
        if (!sprite && radius > 0 && fill.amount >= 1) canvas_.FillRoundedRect(local, radius, img->color);
        else canvas_.DrawImage(local, sprite, img->color, fill);
    } else if (auto* txt = dynamic_cast<Text*>(c)) {
        TextStyle style = StyleOf(*txt);
        if (item.layer == DrawLayer::World) {
            style.fontSize *= kWorldTextUnitsPerPoint;
            style.wrap = false;
        }
        canvas_.DrawText(local, txt->text, style);
    } else if (auto* spr = dynamic_cast<SpriteRenderer*>(c)) {
        const PixelImage* sprite = SpriteLibrary::Find(spr->sprite);
        const float w = sprite ? float(sprite->width) / SpriteLibrary::kPixelsPerUnit : 1;
        const float h = sprite ? float(sprite->height) / SpriteLibrary::kPixelsPerUnit : 1;
        canvas_.DrawImage({-w / 2, -h / 2, w, h}, sprite, spr->color);
    } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
        float width = 0.05f;
        Color color = Color::Black();
        if (auto* s = o.GetComponent<LineStyle>()) width = s->width, color = s->color;
        canvas_.SetTransform(view.WorldToScreenMap());
        canvas_.Line({line->points[0].x, line->points[0].y}, {line->points[1].x, line->points[1].y}, width, color);
    }
}

GameObject* SceneRenderer::PickUi(const World& world, Vec2 pixel) const {
    const float k = uiScale();
    const Vec2 u{pixel.x / k, (device_.pixelSize().y - pixel.y) / k};
    const auto items = CollectDrawItems(world);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->layer != DrawLayer::Screen) continue;
        if (!dynamic_cast<Image*>(it->component) && !dynamic_cast<Drawable*>(it->component)) continue;
        GameObject& o = it->component->gameObject();
        auto* ui = o.GetComponent<UiRect>();
        if (!ui || !ui->raycastTarget || !o.activeInHierarchy()) continue;
        const UiFrame f = ResolveUiFrame(*ui);
        if (f.scale.x == 0 || f.scale.y == 0) continue;
        const Vec2 local{(u.x - f.origin.x) / f.scale.x, (u.y - f.origin.y) / f.scale.y};
        Rect clip{};
        if (ClipOf(o, clip) && !clip.Contains(pixel)) continue;
        if (f.localRect.Contains(local)) return &o;
    }
    return nullptr;
}

GameObject* SceneRenderer::PickWorld(const World& world, Vec2 pixel, uint32_t layerMask) const {
    const OrthoView view = ViewOf(world);
    const Vec2 wp = view.ScreenToWorld(pixel);
    // Rank by drawing order: the object drawn last is on top.
    const auto items = CollectDrawItems(world);
    auto rankOf = [&](const GameObject* o) {
        int rank = -1;
        for (int i = 0; i < int(items.size()); ++i)
            if (items[size_t(i)].layer == DrawLayer::World && &items[size_t(i)].component->gameObject() == o) rank = i;
        return rank;
    };
    GameObject* best = nullptr;
    int bestRank = -2;
    for (auto& o : world.objects()) {
        if (!o->activeInHierarchy() || (layerMask & (1u << (o->layer & 31))) == 0) continue;
        auto* box = o->GetComponent<BoxCollider2D>();
        if (!box || !box->enabled()) continue;
        const Vec2 local = LocalToWorld(*o).Inverse().Apply(wp);
        const Rect r{box->offset.x - box->size.x / 2, box->offset.y - box->size.y / 2, box->size.x, box->size.y};
        if (!r.Contains(local)) continue;
        const int rank = rankOf(o.get());
        if (rank >= bestRank) best = o.get(), bestRank = rank;
    }
    return best;
}

}  // namespace platform::render
