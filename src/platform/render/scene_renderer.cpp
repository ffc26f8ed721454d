#include "platform/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <typeinfo>

#include "platform/game_object.h"
#include "platform/render/box_collider_2d.h"
#include "platform/render/sprite_library.h"
#include "platform/render/ui_rect.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace platform::render {
namespace {
constexpr float kWorldTextUnitsPerPoint = 0.01f;  // a world label's fontSize 100 is one world unit

TextStyle StyleOf(const Text& t, const TextLayoutOptions* o) {
    TextStyle s;
    s.fontSize = t.fontSize;
    s.color = t.color;
    if (o) {
        s.hAlign = o->hAlign;
        s.vAlign = o->vAlign;
        s.wrap = o->wrap;
        s.outline = o->outline;
    }
    return s;
}
}  // namespace

namespace {
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull + (h >> 29); }
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
// A small image with nothing to show (scene objects carry one for a sprite their art draws instead).
bool Invisible(const PixelImage& image) {
    if (image.rgba.size() > 64 * 4) return false;
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 0) return false;
    return true;
}

}  // namespace

SceneRenderer::SceneRenderer(RenderDevice& device, RenderSettings settings)
    : device_(device), settings_(settings), recorder_(device), canvas_(recorder_) {
    if (ArtId probe = device_.CreateArt(1, 1)) {
        device_.DestroyArt(probe);
        art_ = std::make_unique<ArtCache>(device_);
    }
}

SceneRenderer::~SceneRenderer() {
    for (auto& [c, s] : states_) Release(s);
}

void SceneRenderer::Release(ItemState& s) {
    if (!art_) return;
    art_->Release(s.kept);
    for (auto& t : s.tiles) art_->Release(t.picture);
    s.tiles.clear();
}

void SceneRenderer::Attach(World& world) {
    world.SetRenderer([this](World& w) { Render(w); });
}

float SceneRenderer::uiScale() const { return UiScaleFor(device_.pixelSize(), settings_.uiReference, settings_.uiMatch); }

Camera* SceneRenderer::CameraOf(const World& world) const {
    // Picking's tree lists the world's cameras in the world's order, kept while its objects stay.
    pick_.tree.Update(world);
    for (Camera* c : pick_.tree.cameras())
        if (!c->IsDestroyed() && !c->destroying() && c->gameObject().activeInHierarchy() && c->enabled()) return c;
    return nullptr;
}

OrthoView SceneRenderer::ViewOf(const World& world) const {
    const Vec2 px = device_.pixelSize();
    OrthoView v;
    if (Camera* cam = CameraOf(world)) {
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
    TextFloor::pixels = LegibleFloor(px);
    screen_ = {0, 0, int(std::ceil(px.x)), int(std::ceil(px.y))};
    if (tree_.Update(world)) ForgetGoneStates();
    tree_.SettleActive();
    // Settling may make or remove objects.
    if (tree_.Update(world)) ForgetGoneStates();
    Camera* cam = tree_.MainCamera();
    OrthoView view;
    if (cam) {
        cam->pixelWidth = px.x;
        cam->pixelHeight = px.y;
        view = cam->view();
    }
    view.viewportWidth = px.x;
    view.viewportHeight = px.y;

    // Where pictures are kept the whole world stands on whole pixels: the view's own offset is rounded, so a
    // scroll moves every piece of it by the same number of pixels.
    worldMap_ = view.WorldToScreenMap();
    if (art_) worldMap_.tx = std::round(worldMap_.tx), worldMap_.ty = std::round(worldMap_.ty);
    // A view moved sideways or zoomed (a window docking beside the tower) may bring in what art that follows
    // the view draws elsewhere: where items drew is learnt again. Scrolls up and down keep what was learnt.
    if (worldMap_.a != lastMap_.a || worldMap_.d != lastMap_.d || worldMap_.tx != lastMap_.tx) ++viewEpoch_;
    lastMap_ = worldMap_;
    frame_.Reset();
    frame_.SetWorldOffset({worldMap_.tx, worldMap_.ty});
    tilesAhead_ = 1;
    recorder_.RecordInto(&frame_);
    recorder_.SetKeep(screen_);
    recorder_.SetClip(nullptr);
    frame_.AddClear(cam ? cam->backgroundColor : settings_.clearColor, px);
    // Where pictures are kept only what shows is drawn: branches with bounds wholly off screen (with a margin
    // for what grows past them) are not looked at. A device that wants every call still gets them.
    Rect visible = view.VisibleWorld();
    const float margin = 64 / std::max(view.pixelsPerUnit(), 1e-6f);
    visible = {visible.x - margin, visible.y - margin, visible.w + 2 * margin, visible.h + 2 * margin};
    const bool cull = art_ && settings_.cullBranches && !device_.wantsOffscreenCalls();
    tree_.Collect(entries_, UiRect::screenUnits, cull ? &visible : nullptr);
    // The leading still scenery of the world (art that names its picture) is the frame's background, and
    // the whole world (figures and labels too) the part of it that moves with the view.
    bool background = art_ != nullptr, inWorld = art_ != nullptr;
    for (size_t n = 0; n < entries_.size();) {
        const DrawTree::Entry& e = entries_[n];
        const DrawTree::Item& item = tree_.items()[size_t(e.item)];
        if (background && !(e.layer == DrawLayer::World && item.kind == DrawTree::Kind::Drawable &&
                            static_cast<const Drawable*>(item.component)->ArtKey() != 0)) {
            background = false;
            if (frame_.size() > 1) frame_.MarkBackground();
        }
        if (inWorld && e.layer != DrawLayer::World) {
            inWorld = false;
            if (frame_.size() > 1) frame_.MarkWorld();
        }
        if (const int root = tree_.node(item.node).motionNode; art_ && root >= 0 && e.layer == DrawLayer::Screen && MovesAsPicture(root)) {
            n = DrawMoving(root, n);
            continue;
        }
        DrawEntry(item);
        ++n;
    }
    if (inWorld && frame_.size() > 1) frame_.MarkWorld();
    if (art_) KeepBlends();
    device_.DrawFrame(frame_);
    if (art_) art_->EndFrame();
    ++frameCount_;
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

SceneRenderer::ItemState& SceneRenderer::StateOf(const Component& c) {
    auto [it, made] = states_.try_emplace(&c);
    if (!made && it->second.life.expired()) {
        Release(it->second);
        it->second = ItemState{};
        made = true;
    }
    if (made) it->second.life = c.LifeToken();
    return it->second;
}

SceneRenderer::ItemState& SceneRenderer::StateOfItem(const DrawTree::Item& item) {
    const size_t k = size_t(&item - tree_.items().data());
    if (itemStates_.size() != tree_.items().size()) itemStates_.assign(tree_.items().size(), nullptr);
    ItemState*& s = itemStates_[k];
    if (!s) s = &StateOf(*item.component);
    return *s;
}

void SceneRenderer::ForgetGoneStates() {
    itemStates_.clear();
    for (auto it = states_.begin(); it != states_.end();) {
        if (it->second.life.expired()) {
            Release(it->second);
            it = states_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::DrawEntry(const DrawTree::Item& item) {
    Component* c = item.component;
    // A moving branch drawn at rest is drawn at full alpha: its picture is copied under its group's.
    const float alpha = tree_.GroupAlpha(item.node, restRoot_);
    if (alpha <= 0) return;
    canvas_.SetAlpha(alpha);
    const bool screen = item.kind == DrawTree::Kind::Drawable ? static_cast<Drawable*>(c)->layer == DrawLayer::Screen : item.screen;
    const DrawTree::Place& place = tree_.place(item.node);
    Rect local{};
    Rect clip{};
    bool clipped = false;
    Affine map;
    if (screen) {
        const UiFrame f = tree_.node(item.node).ui
                              ? place.frame
                              : UiFrame{{0, 0}, {1, 1}, {0, 0, UiRect::screenUnits.x, UiRect::screenUnits.y}};
        map = UiMap(f);
        local = f.localRect;
        if (tree_.node(item.node).maskNode >= 0 && MaskOf(item.node, clip)) {
            clipped = true;
            // Wholly outside its mask: nothing to draw.
            const Vec2 a = map.Apply({local.x, local.y}), b = map.Apply({local.x + local.w, local.y + local.h});
            if (std::max(a.x, b.x) < clip.x || std::min(a.x, b.x) > clip.x + clip.w || std::max(a.y, b.y) < clip.y ||
                std::min(a.y, b.y) > clip.y + clip.h)
                return;
        }
    } else {
        map = DrawTree::LocalToWorld(place).Then(worldMap_);
        // World drawables stand on whole pixels where pictures are kept, so each pose of a figure, and each
        // piece of still art, is one picture wherever it stands: a scroll moves copies of it.
        if (art_ && item.kind == DrawTree::Kind::Drawable) map.tx = std::round(map.tx), map.ty = std::round(map.ty);
    }
    canvas_.SetTransform(map);
    recorder_.SetClip(clipped ? &clip : nullptr);
    // Left out while it would lie off screen, as it drew last time; its drawing is looked at again every
    // half second in case it has grown.
    ItemState* learnt = nullptr;
    const Vec2 origin{std::floor(map.tx), std::floor(map.ty)};
    if (art_ && item.kind != DrawTree::Kind::Line) {
        learnt = &StateOfItem(item);
        constexpr uint64_t kRelook = 30;
        constexpr int kMargin = 64;
        if (learnt->hasExtent && learnt->extentView == viewEpoch_ && frameCount_ - learnt->extentFrame < kRelook) {
            const PixelBox& e = learnt->extent;
            const int ox = int(origin.x), oy = int(origin.y);
            const PixelBox near{screen_.x0 - kMargin, screen_.y0 - kMargin, screen_.x1 + kMargin, screen_.y1 + kMargin};
            if (!PixelBox{e.x0 + ox, e.y0 + oy, e.x1 + ox, e.y1 + oy}.Intersects(near)) return;
        }
        recorder_.ResetSeen();
    }
    DrawItem(item, c, screen, local, map, alpha, clipped, learnt);
    if (learnt && !recorder_.seen().Empty()) {
        const PixelBox& s = recorder_.seen();
        const int ox = int(origin.x), oy = int(origin.y);
        learnt->extent = {s.x0 - ox, s.y0 - oy, s.x1 - ox, s.y1 - oy};
        learnt->extentFrame = frameCount_;
        learnt->extentView = viewEpoch_;
        learnt->hasExtent = true;
    }
}

bool SceneRenderer::MovesAsPicture(int node) const {
    const DrawTree::Node& n = tree_.node(node);
    const MovingPicture* m = n.motion;
    return m && m->moving && m->enabled() && !m->IsDestroyed() && n.ui && tree_.place(node).uiNode == node;
}

size_t SceneRenderer::DrawMoving(int root, size_t first) {
    const DrawTree::Node& r = tree_.node(root);
    size_t end = first;
    for (; end < entries_.size() && entries_[end].layer == DrawLayer::Screen; ++end) {
        const int n = tree_.items()[size_t(entries_[end].item)].node;
        if (n < root || n >= r.end || tree_.node(n).motionNode != root) break;
    }
    const float alpha = tree_.GroupAlpha(root), k = r.motion->scale;
    if (alpha <= 0 || !(k > 0)) return end;  // nothing of it shows
    // Drawn as it stands at rest: its places worked out again with its object at its resting scale (the very
    // places it has once at rest, so what it keeps of itself then is what it keeps now), and back again after.
    const Vec2 pivot = UiMap(tree_.place(root).frame).Apply({0, 0});
    Transform& t = r.object->transform();
    const Vec3 now = t.localScale;
    t.localScale = r.motion->restScale;
    tree_.PlaceBranch(root, UiRect::screenUnits);
    group_.Reset();
    recorder_.RecordInto(&group_);
    out_ = &group_;
    restRoot_ = root;
    for (size_t i = first; i < end; ++i) DrawEntry(tree_.items()[size_t(entries_[i].item)]);
    restRoot_ = -1;
    out_ = &frame_;
    recorder_.RecordInto(&frame_);
    recorder_.SetClip(nullptr);
    t.localScale = now;
    tree_.PlaceBranch(root, UiRect::screenUnits);
    // Leading fills of one colour that cover the whole screen at the branch's scale now (a dim behind a window)
    // look the same wherever they stand: they stay shapes, faded, and the picture holds the rest.
    size_t lead = 0;
    for (; lead < group_.size(); ++lead) {
        const CommandList::Command& c = group_.commands()[lead];
        if (c.kind != CommandList::Command::Kind::Triangles || c.image || !c.clip.Empty() || c.count == 0) break;
        const Vertex* v = group_.VerticesOf(c);
        bool one = true;
        for (uint32_t i = 1; i < c.count && one; ++i) one = v[i].color == v[0].color;
        const auto scaled = [&](int at, float about) { return about + (float(at) - about) * k; };
        if (!one || scaled(c.box.x0, pivot.x) > float(screen_.x0) || scaled(c.box.y0, pivot.y) > float(screen_.y0) ||
            scaled(c.box.x1, pivot.x) < float(screen_.x1) || scaled(c.box.y1, pivot.y) < float(screen_.y1))
            break;
    }
    content_.Reset();
    content_.AppendRange(group_, lead, group_.size());
    if (content_.empty()) {
        frame_.AppendRange(group_, 0, lead, alpha);
        return end;
    }
    ItemState& s = StateOf(*r.motion);
    const uint64_t digest = content_.DigestAbout({0, 0});
    if (!s.kept.art || s.keptKey != digest) {
        if (!art_->Paint(s.kept, content_, {0, 0}, {}, true)) {
            // No picture (too big to keep): drawn as it stands.
            Release(s);
            s.keptKey = 0;
            for (size_t i = first; i < end; ++i) DrawEntry(tree_.items()[size_t(entries_[i].item)]);
            return end;
        }
        s.keptKey = digest;
    }
    frame_.AppendRange(group_, 0, lead, alpha);
    const Vec2 at = pivot + (s.kept.offset - pivot) * k;
    frame_.AddArt(s.kept.art, s.kept.version, {std::floor(at.x), std::floor(at.y)},
                  {std::round(s.kept.size.x * k), std::round(s.kept.size.y * k)}, alpha);
    return end;
}

bool SceneRenderer::MaskOf(int node, Rect& pixels) const {
    const int m = tree_.node(node).maskNode;
    if (m < 0 || !tree_.node(m).ui || tree_.place(m).uiNode != m) return false;
    const UiFrame& f = tree_.place(m).frame;
    const Affine map = UiMap(f);
    const Vec2 a = map.Apply({f.localRect.x, f.localRect.y});
    const Vec2 b = map.Apply({f.localRect.x + f.localRect.w, f.localRect.y + f.localRect.h});
    pixels = {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
    return true;
}

void SceneRenderer::DrawItem(const DrawTree::Item& item, Component* c, bool screen, Rect local, const Affine& map,
                             float alpha, bool clipped, ItemState* state) {
    const DrawTree::Node& node = tree_.node(item.node);
    switch (item.kind) {
        case DrawTree::Kind::Drawable: {
            auto* d = static_cast<Drawable*>(c);
            d->localRect_ = local;
            DrawDrawable(*d, state ? *state : StateOf(*c), map, alpha, clipped);
            break;
        }
        case DrawTree::Kind::Image: {
            auto* img = static_cast<Image*>(c);
            const PixelImage* sprite = SpriteLibrary::Find(img->sprite);
            ImageFill fill{FillMethod::Horizontal, img->fillAmount(), 0, true};
            float radius = 0;
            if (auto* f = DrawTree::Companion(node.fillOptions))
                fill.method = f->method, fill.origin = f->origin, fill.clockwise = f->clockwise, radius = f->cornerRadius;
            if (!sprite && radius > 0 && fill.amount >= 1) canvas_.FillRoundedRect(local, radius, img->color);
            else canvas_.DrawImage(local, sprite, img->color, fill);
            break;
        }
        case DrawTree::Kind::Text: {
            auto* txt = static_cast<Text*>(c);
            TextStyle style = StyleOf(*txt, DrawTree::Companion(node.textOptions));
            style.minPixels = TextFloor::pixels;
            if (!screen) {
                style.fontSize *= kWorldTextUnitsPerPoint;
                style.wrap = false;
            }
            const float scale = map.Scale();
            if (scale <= 0 || txt->text.empty()) break;
            if (auto* plate = screen ? nullptr : DrawTree::Companion(node.plate))
                style.fontSize = FitWorldLabel(txt->text, style, plate->size, device_.metrics(), scale);
            // Laid out again only when something it depends on changed.
            ItemState& s = state ? *state : StateOf(*c);
            TextMetrics* metrics = &device_.metrics();
            const float width = local.w * scale;
            if (s.laidText != txt->text || s.laidStyle != style || s.laidWidth != width || s.laidScale != scale ||
                s.laidMetrics != metrics) {
                s.block = LayOutText(txt->text, style, width, *metrics, scale);
                s.laidText = txt->text;
                s.laidStyle = style;
                s.laidWidth = width;
                s.laidScale = scale;
                s.laidMetrics = metrics;
            }
            canvas_.DrawLaidOutText(local, s.block, style);
            break;
        }
        case DrawTree::Kind::Sprite: {
            auto* spr = static_cast<SpriteRenderer*>(c);
            const PixelImage* sprite = SpriteLibrary::Find(spr->sprite);
            if (sprite && !device_.wantsOffscreenCalls() && Invisible(*sprite)) break;
            const float w = sprite ? float(sprite->width) / SpriteLibrary::kPixelsPerUnit : 1;
            const float h = sprite ? float(sprite->height) / SpriteLibrary::kPixelsPerUnit : 1;
            canvas_.DrawImage({-w / 2, -h / 2, w, h}, sprite, spr->color);
            break;
        }
        case DrawTree::Kind::Settler: break;  // draws nothing; never collected
        case DrawTree::Kind::Line: {
            auto* line = static_cast<LineRenderer*>(c);
            float width = 0.05f;
            Color color = Color::Black();
            if (auto* s = DrawTree::Companion(node.lineStyle)) width = s->width, color = s->color;
            canvas_.SetTransform(worldMap_);
            canvas_.Line({line->points[0].x, line->points[0].y}, {line->points[1].x, line->points[1].y}, width, color);
            break;
        }
    }
}

void SceneRenderer::DrawDrawable(Drawable& d, ItemState& state, const Affine& map, float alpha, bool clipped) {
    if (!art_ || clipped) {
        d.DrawBehind(canvas_);
        d.Draw(canvas_);
        d.DrawLive(canvas_);
        return;
    }
    const Vec2 origin{std::floor(map.tx), std::floor(map.ty)};
    if (const uint64_t artKey = d.ArtKey()) {
        d.DrawBehind(canvas_);
        // The picture depends on the key, the scale, where within a pixel it falls, the alpha and the rect.
        uint64_t key = Mix(Mix(Mix(artKey, d.artVersion()), Drawable::artGeneration()), uint64_t(d.layer));
        for (float f : {map.a, map.b, map.c, map.d, map.tx - origin.x, map.ty - origin.y, alpha, d.localRect_.x, d.localRect_.y,
                        d.localRect_.w, d.localRect_.h})
            key = Mix(key, Bits(f));
        if (d.layer == DrawLayer::World) {
            DrawWorldArt(d, state, key, map, origin);
            d.DrawLive(canvas_);
            return;
        }
        if ((state.kept.art || state.kept.blank) && state.keptKey == key && state.kept.Covers(screen_, origin)) {
            AddPicture(state.kept, origin);
        } else {
            // Kept with half a screen around the screen, so a little scrolling finds it whole.
            const int mx = screen_.x1 / 2, my = screen_.y1 / 2;
            const PixelBox around{-mx, -my, screen_.x1 + mx, screen_.y1 + my};
            capture_.Reset();
            recorder_.RecordInto(&capture_);
            recorder_.SetKeep(around);
            d.Draw(canvas_);
            recorder_.RecordInto(out_);
            recorder_.SetKeep(screen_);
            // Kept once the same key comes twice running, so art that is moving is not painted every frame.
            if (state.pendingKey == key && art_->Paint(state.kept, capture_, origin, around)) {
                state.keptKey = key;
                AddPicture(state.kept, origin);  // none if blank
            } else {
                state.pendingKey = key;
                out_->Append(capture_);
            }
        }
        d.DrawLive(canvas_);
        return;
    }
    // A figure in a pose drawn before, at the same scale and alpha, is its sprite again.
    uint64_t pose = d.PoseKey();
    if (pose) {
        pose = Mix(Mix(Mix(pose, typeid(d).hash_code()), Drawable::artGeneration()), uint64_t(d.layer));
        // The legible floor too (it follows the player's text size and the screen's height): a world label
        // below it is drawn at it.
        for (float f : {map.a, map.b, map.c, map.d, map.tx - origin.x, map.ty - origin.y, alpha, d.localRect_.w, d.localRect_.h,
                        TextFloor::pixels})
            pose = Mix(pose, Bits(f));
        if (const ArtCache::Picture* p = art_->PoseSprite(pose)) {
            AddPicture(*p, origin);
            return;
        }
    }
    capture_.Reset();
    recorder_.RecordInto(&capture_);
    d.DrawBehind(canvas_);
    d.Draw(canvas_);
    d.DrawLive(canvas_);
    recorder_.RecordInto(out_);
    // Something fading (a window closing) is drawn as it is: its shapes blended one by one onto what lies
    // under them come out a little differently from a picture of them blended down at once, and a fade
    // draws a new picture every frame anyway.
    if (alpha < 1) {
        out_->Append(capture_);
        return;
    }
    DrawCaptured(state, map, pose);
}

void SceneRenderer::DrawWorldArt(Drawable& d, ItemState& s, uint64_t key, const Affine& map, Vec2 origin) {
    if (s.wholeKey != key || s.whole.empty()) {
        // All of it, not only what shows now, about its origin.
        capture_.Reset();
        recorder_.RecordInto(&capture_);
        recorder_.SetKeep({});
        canvas_.SetTransform({map.a, map.b, map.c, map.d, map.tx - origin.x, map.ty - origin.y});
        d.Draw(canvas_);
        canvas_.SetTransform(map);
        recorder_.RecordInto(out_);
        recorder_.SetKeep(screen_);
        recorder_.ResetSeen();
        const PixelBox b = capture_.Bounds();
        const int ox = int(origin.x), oy = int(origin.y);
        if (!b.Empty()) recorder_.Saw({b.x0 + ox, b.y0 + oy, b.x1 + ox, b.y1 + oy});
        for (auto& t : s.tiles) art_->Release(t.picture);
        s.tiles.clear();
        s.whole.Reset();
        // Kept once the same key comes twice running, so art that changes every frame is not painted every frame.
        if (s.pendingKey != key) {
            s.pendingKey = key;
            out_->AppendTouching(capture_, origin, screen_);
            return;
        }
        s.whole = capture_;
        s.wholeBounds = b;
        s.wholeKey = key;
        // Bands of rows, each a picture of its own: a tall piece (the backdrop of a tall tower) is made and
        // kept only where the view comes.
        constexpr int kBand = 256;
        for (int y = b.y0; y < b.y1; y += kBand) s.tiles.push_back({{b.x0, y, b.x1, std::min(b.y1, y + kBand)}, {}, false});
    } else {
        const PixelBox& b = s.wholeBounds;
        const int ox = int(origin.x), oy = int(origin.y);
        recorder_.Saw({b.x0 + ox, b.y0 + oy, b.x1 + ox, b.y1 + oy});
    }
    const int ox = int(origin.x), oy = int(origin.y);
    // Bands near the screen (within one screen's height) are made ahead, one a frame over all art, so the
    // view finds them made when it comes.
    const int reach = screen_.y1;
    const PixelBox near{screen_.x0, screen_.y0 - reach, screen_.x1, screen_.y1 + reach};
    for (auto& t : s.tiles) {
        const PixelBox at{t.box.x0 + ox, t.box.y0 + oy, t.box.x1 + ox, t.box.y1 + oy};
        if (!at.Intersects(screen_)) {
            if (!t.made && tilesAhead_ > 0 && at.Intersects(near)) --tilesAhead_, MakeTile(s, t);
            continue;
        }
        if (!t.made && !MakeTile(s, t)) {
            out_->AppendTouching(s.whole, origin, at.Intersect(screen_));
            continue;
        }
        if (t.picture.art) out_->AddArt(t.picture.art, t.picture.version, origin + t.picture.offset, t.picture.size, 1);
    }
}

bool SceneRenderer::MakeTile(ItemState& s, ItemState::Tile& t) {
    tile_.Reset();
    tile_.AppendTouching(s.whole, {}, t.box);
    t.made = tile_.empty() || art_->Paint(t.picture, tile_, {0, 0}, t.box);
    return t.made;
}

void SceneRenderer::AddPicture(const ArtCache::Picture& p, Vec2 origin) {
    out_->AddArt(p.art, p.version, origin + p.offset, p.size, 1);
    // What it shows counts as where the item drew, for leaving it out once it stands off screen; a picture
    // cut to a box (or blank within it) says nothing of what lies past the box, so such an item is never left out.
    constexpr int kFar = 1 << 28;
    const int ox = int(origin.x), oy = int(origin.y);
    recorder_.Saw(!p.coverage.Empty() ? PixelBox{-kFar, -kFar, kFar, kFar}
                                      : PixelBox{ox + int(p.offset.x), oy + int(p.offset.y), ox + int(p.offset.x + p.size.x),
                                                 oy + int(p.offset.y + p.size.y)});
}

void SceneRenderer::KeepBlends() {
    // Shading from one colour to another costs the software rasteriser a division per pixel and channel: a
    // large one (a sky) is drawn once into a picture and copied from then on.
    constexpr long kLarge = 4096;
    for (size_t i = 0; i < frame_.size(); ++i) {
        const CommandList::Command& c = frame_.commands()[i];
        if (c.kind != CommandList::Command::Kind::Triangles || c.image || !c.clip.Empty() || c.box.Area() < kLarge) continue;
        const Vertex* v = frame_.VerticesOf(c);
        bool shaded = false;
        for (uint32_t k = 1; k < c.count && !shaded; ++k) shaded = !(v[k].color == v[0].color);
        if (!shaded) continue;
        one_.AssignOne(frame_, i);
        const Vec2 origin{float(c.box.x0), float(c.box.y0)};
        uint64_t digest = 0;
        if (const ArtCache::Picture* p = art_->Sprite(one_, origin, digest))
            frame_.ReplaceWithArt(i, p->art, p->version, origin + p->offset, p->size);
    }
}

void SceneRenderer::DrawCaptured(ItemState& state, const Affine& map, uint64_t pose) {
    if (capture_.empty()) return;
    if (art_->frame() < state.noSpritesUntil) {
        out_->Append(capture_);
        return;
    }
    uint32_t triangles = 0;
    bool text = false;
    for (const auto& c : capture_.commands()) {
        triangles += c.indexCount / 3;
        text = text || c.kind == CommandList::Command::Kind::Text;
    }
    // Worth a sprite: many shapes or a text, on a small part of the screen (a big picture changing a little
    // would make the whole of it be drawn again).
    if ((triangles >= 12 || text) && capture_.Bounds().Area() * 6 <= screen_.Area()) {
        const Vec2 origin{std::floor(map.tx), std::floor(map.ty)};
        uint64_t digest = 0;
        const size_t had = art_->spriteCount();
        if (const ArtCache::Picture* p = art_->Sprite(capture_, origin, digest)) {
            // A pose is named by its sprite only when nothing of it was left out for lying off screen.
            const PixelBox& drawn = recorder_.seen();
            if (pose && drawn.x0 >= screen_.x0 && drawn.y0 >= screen_.y0 && drawn.x1 <= screen_.x1 && drawn.y1 <= screen_.y1)
                art_->NamePose(pose, digest);
            const bool painted = art_->spriteCount() > had;
            AddPicture(*p, origin);
            // An item whose pictures hardly ever come again (a bar filling up) is drawn as it is for a while.
            if (!painted) {
                ++state.spriteHits;
            } else if (++state.spritePaints > 2 * state.spriteHits + 16) {
                state.spriteHits = state.spritePaints = 0;
                state.noSpritesUntil = art_->frame() + 600;
            }
            return;
        }
    }
    out_->Append(capture_);
}

const SceneRenderer::PickList& SceneRenderer::PickListOf(const World& world) const {
    PickList& p = pick_;
    const long long frame = world.time().frameCount;
    if (p.world == &world && p.structure == world.structureVersion() && p.activity == world.activityVersion()) {
        if (p.frame == frame) return p;
        // A new frame: still good unless a drawable moved to another layer or order.
        bool same = true;
        for (const auto& o : p.orders)
            if (o.drawable->layer != o.layer || o.drawable->sortingOrder != o.order) {
                same = false;
                break;
            }
        p.frame = frame;
        if (same) return p;
    }
    const bool moved = p.world != &world || p.structure != world.structureVersion();
    p.tree.Update(world);
    if (moved) {
        // Every collider of every object: the one an object is picked by is its first not being destroyed.
        p.colliders.clear();
        for (auto& o : world.objects())
            for (auto& c : o->components())
                if (auto* box = dynamic_cast<BoxCollider2D*>(c.get())) p.colliders.emplace_back(o.get(), box);
    }
    p.world = &world;
    p.frame = frame;
    p.structure = world.structureVersion();
    p.activity = world.activityVersion();
    p.ui.clear();
    p.rank.clear();
    p.orders.clear();
    p.tree.CollectAll(p.entries);
    for (int i = 0; i < int(p.entries.size()); ++i) {
        const DrawTree::Entry& e = p.entries[size_t(i)];
        const DrawTree::Item& it = p.tree.items()[size_t(e.item)];
        if (it.kind == DrawTree::Kind::Drawable) p.orders.push_back({static_cast<const Drawable*>(it.component), e.layer, e.order});
        if (e.layer == DrawLayer::World) {
            p.rank[&it.component->gameObject()] = i;
        } else if (it.kind == DrawTree::Kind::Image || it.kind == DrawTree::Kind::Drawable) {
            if (UiRect* ui = p.tree.node(it.node).ui; ui && !ui->destroying()) p.ui.emplace_back(&it.component->gameObject(), ui);
        }
    }
    return p;
}

GameObject* SceneRenderer::PickUi(const World& world, Vec2 pixel) const {
    const float k = uiScale();
    const Vec2 u{pixel.x / k, (device_.pixelSize().y - pixel.y) / k};
    const PickList& list = PickListOf(world);
    for (auto it = list.ui.rbegin(); it != list.ui.rend(); ++it) {
        GameObject& o = *it->first;
        const UiRect* ui = it->second;
        if (!ui->raycastTarget || o.IsDestroyed() || !o.activeInHierarchy()) continue;
        const UiFrame f = ResolveUiFrame(*ui);
        if (f.scale.x == 0 || f.scale.y == 0) continue;
        const Vec2 local{(u.x - f.origin.x) / f.scale.x, (u.y - f.origin.y) / f.scale.y};
        if (!f.localRect.Contains(local)) continue;
        Rect clip{};
        if (ClipOf(o, clip) && !clip.Contains(pixel)) continue;
        return &o;
    }
    return nullptr;
}

GameObject* SceneRenderer::PickWorld(const World& world, Vec2 pixel, uint32_t layerMask) const {
    const OrthoView view = ViewOf(world);
    const Vec2 wp = view.ScreenToWorld(pixel);
    // Rank by drawing order: the object drawn last is on top.
    const PickList& list = PickListOf(world);
    GameObject* best = nullptr;
    int bestRank = -2;
    const GameObject* done = nullptr;  // an object whose collider was looked at
    for (const auto& [o, box] : list.colliders) {
        if (o == done || box->IsDestroyed() || box->destroying()) continue;
        done = o;
        if (o->IsDestroyed() || !o->activeInHierarchy() || (layerMask & (1u << (o->layer & 31))) == 0) continue;
        if (!box->enabled()) continue;
        const Vec2 local = LocalToWorld(*o).Inverse().Apply(wp);
        const Rect r{box->offset.x - box->size.x / 2, box->offset.y - box->size.y / 2, box->size.x, box->size.y};
        if (!r.Contains(local)) continue;
        const auto ranked = list.rank.find(o);
        const int rank = ranked == list.rank.end() ? -1 : ranked->second;
        if (rank >= bestRank) best = o, bestRank = rank;
    }
    return best;
}

}  // namespace platform::render
