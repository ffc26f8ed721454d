/*
 * Flattens the object hierarchy into an array where a branch is one contiguous run of nodes, so a
 * walk can skip it by jumping to its end. Update rebuilds the arrays when the world or its
 * structure version changes, and must come before the other calls. Collect then places the active
 * nodes, parents first, and lists and sorts their items. Activity and enabled flags are read on
 * each walk, not stored, so toggling them needs no rebuild by itself.
 */
#include "platform/render/draw_tree.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/game_object.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace platform::render {
namespace {
// Whether a local rect, mapped into the world, reaches into a world rect.
bool Overlaps(const Affine& toWorld, const Rect& local, const Rect& world) {
    // The limits start inside out so that the first corner sets them all. A turned rect is tested
    // by its upright bounding box, so it may count as overlapping when only that box does.
    // Touching edges count too.
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 corner : {Vec2{local.x, local.y}, Vec2{local.x + local.w, local.y}, Vec2{local.x, local.y + local.h},
                        Vec2{local.x + local.w, local.y + local.h}}) {
        const Vec2 w = toWorld.Apply(corner);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return x1 >= world.x && x0 <= world.x + world.w && y1 >= world.y && y0 <= world.y + world.h;
}
}  // namespace

void DrawTree::SortEntries(std::vector<Entry>& out) {
    // Entries come in hierarchy order (seq) and take few distinct layers and orders: each goes to the bucket of
    // its key, the buckets in key order, so the order within one stays the hierarchy's.
    const auto before = [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer == DrawLayer::World;
        return a.order < b.order;
    };
    // Each entry may search all the keys, so their number is capped. A 33rd distinct key falls
    // back to a comparison sort, where seq breaks ties as the buckets would; nothing in out has
    // moved by then.
    constexpr size_t kMostKeys = 32;
    keys_.clear();
    keyOf_.resize(out.size());
    size_t key = 0;  // neighbours mostly share their key: the last one found is tried first
    for (size_t i = 0; i < out.size(); ++i) {
        if (key == keys_.size() || keys_[key].layer != out[i].layer || keys_[key].order != out[i].order) {
            key = 0;
            while (key < keys_.size() && (keys_[key].layer != out[i].layer || keys_[key].order != out[i].order)) ++key;
        }
        if (key == keys_.size()) {
            if (keys_.size() == kMostKeys) {
                std::sort(out.begin(), out.end(), [&](const Entry& a, const Entry& b) {
                    return before(a, b) || (!before(b, a) && a.seq < b.seq);
                });
                return;
            }
            keys_.push_back({int(out.size()), 0, out[i].layer, out[i].order});  // item: the bucket's start, seq: its size
        }
        ++keys_[key].seq;
        keyOf_[i] = int(key);
    }
    // With one key or none, the entries are already in order.
    if (keys_.size() <= 1) return;
    rank_.resize(keys_.size());
    for (size_t k = 0; k < keys_.size(); ++k) rank_[k] = int(k);
    std::sort(rank_.begin(), rank_.end(), [&](int a, int b) { return before(keys_[size_t(a)], keys_[size_t(b)]); });
    int start = 0;
    // Turns sizes into starts in key order. Orders 5, 0, 5 in one layer give key 0 a size of 2 and
    // key 1 a size of 1; key 1 ranks first, so it starts at 0 and key 0 at 1. The loop below
    // advances each start as it places an entry.
    for (int k : rank_) keys_[size_t(k)].item = start, start += keys_[size_t(k)].seq;
    sorting_.resize(out.size());
    for (size_t i = 0; i < out.size(); ++i) sorting_[size_t(keys_[size_t(keyOf_[i])].item++)] = out[i];
    out.swap(sorting_);
}

bool DrawTree::Update(const World& world) {
    if (world_ == &world && version_ == world.structureVersion()) return false;
    world_ = &world;
    version_ = world.structureVersion();
    nodes_.clear();
    items_.clear();
    cameras_.clear();
    for (auto& o : world.objects()) {
        if (!o->parent()) Add(*o, -1);
        // Cameras are listed whether active or not, since MainCamera tests that when asked.
        if (auto* c = o->GetComponent<Camera>()) cameras_.push_back(c);
    }
    // Only makes room: a place means something once Collect or PlaceBranch has reached its node.
    places_.resize(nodes_.size());
    return true;
}

void DrawTree::Add(GameObject& o, int parent) {
    if (o.IsDestroyed()) return;
    // Kept as an index because adding children can reallocate nodes_, which would leave a
    // reference to this node dangling.
    const int index = int(nodes_.size());
    // The parent's entry already names its nearest mask, so one look up is enough.
    const int mask = o.GetComponent<RectMask>() ? index : parent >= 0 ? nodes_[size_t(parent)].maskNode : -1;
    auto* motion = o.GetComponent<MovingPicture>();
    const int motionNode = motion ? index : parent >= 0 ? nodes_[size_t(parent)].motionNode : -1;
    nodes_.push_back({&o, parent, 0, o.GetComponent<UiRect>(), o.GetComponent<CanvasGroup>(), int(items_.size()), 0, mask,
                      o.GetComponent<CullBounds>(), motion, motionNode});
    const bool ui = nodes_.back().ui != nullptr;
    for (auto& c : o.components()) {
        Component* p = c.get();
        if (p->IsDestroyed()) continue;
        // Disabled components are listed as well, and the walks check them later. The first
        // matching kind wins, so a component gives at most one item.
        if (dynamic_cast<Drawable*>(p)) items_.push_back({p, Kind::Drawable, false, index});
        else if (dynamic_cast<Image*>(p)) items_.push_back({p, Kind::Image, ui, index});
        else if (dynamic_cast<Text*>(p)) items_.push_back({p, Kind::Text, ui, index});
        else if (dynamic_cast<SpriteRenderer*>(p)) items_.push_back({p, Kind::Sprite, false, index});
        else if (dynamic_cast<LineRenderer*>(p)) items_.push_back({p, Kind::Line, false, index});
        else if (auto* s = dynamic_cast<Settling*>(p)) items_.push_back({p, Kind::Settler, false, index, s});
    }
    // Counted before the children are added, because their items follow in the same array and
    // would be included otherwise.
    nodes_[size_t(index)].itemCount = int(items_.size()) - nodes_[size_t(index)].firstItem;
    if (nodes_[size_t(index)].itemCount > 0) {
        Node& n = nodes_[size_t(index)];
        n.textOptions = o.GetComponent<TextLayoutOptions>();
        n.plate = o.GetComponent<TextPlate>();
        n.fillOptions = o.GetComponent<ImageFillOptions>();
        n.lineStyle = o.GetComponent<LineStyle>();
    }
    for (Transform* child : o.transform().children()) Add(child->gameObject(), index);
    // A node at 4 with two leaf children at 5 and 6 gets end 7, which is where a walk goes on when
    // it skips the branch.
    nodes_[size_t(index)].end = int(nodes_.size());
    // Bounds are trusted only over a branch of world drawings placed by their objects: an interface element
    // stands where its rect says and a line where its points say, whatever the branch's place.
    if (Node& n = nodes_[size_t(index)]; n.cull) {
        // At this point the items from firstItem to the end of the array are exactly this
        // branch's, as later siblings have not been added yet.
        for (int k = n.firstItem; k < int(items_.size()) && n.cull; ++k) {
            const Item& it = items_[size_t(k)];
            const bool screen = it.kind == Kind::Drawable ? static_cast<const Drawable*>(it.component)->layer == DrawLayer::Screen : it.screen;
            if (screen || it.kind == Kind::Line) n.cull = nullptr;
        }
        for (int m = index; m < n.end && n.cull; ++m)
            if (nodes_[size_t(m)].ui) n.cull = nullptr;
    }
}

// Looks at the object's own flag only; the walks cover inactive ancestors by skipping their
// branches.
bool DrawTree::ActiveSelf(const Node& n) { return n.object->activeSelf() && !n.object->IsDestroyed(); }

void DrawTree::Collect(std::vector<Entry>& out, Vec2 screenUnits, const Rect* visibleWorld) {
    out.clear();
    // The frame for a UiRect with no other UiRect above it: the whole screen at scale 1.
    const UiFrame screen{{0, 0}, {1, 1}, {0, 0, screenUnits.x, screenUnits.y}};
    for (int i = 0; i < int(nodes_.size());) {
        const Node& n = nodes_[size_t(i)];
        GameObject& o = *n.object;
        if (!o.activeSelf() || o.IsDestroyed()) {
            i = n.end;
            continue;
        }
        // Must come before the cull test, which needs this node's place. The parent has a lower
        // index, so its place is already this frame's.
        PlaceNode(i, screen);
        const Place& p = places_[size_t(i)];
        if (visibleWorld && n.cull && n.cull->enabled() && !n.cull->IsDestroyed() && !Overlaps(LocalToWorld(p), n.cull->local, *visibleWorld)) {
            i = n.end;
            continue;
        }
        for (int k = n.firstItem; k < n.firstItem + n.itemCount; ++k) {
            const Item& it = items_[size_t(k)];
            Component* c = it.component;
            if (it.kind == Kind::Settler || !c->enabled() || c->IsDestroyed()) continue;
            if (it.kind == Kind::Drawable) {
                const auto* d = static_cast<const Drawable*>(c);
                // seq is the entry's position before sorting, which keeps equal keys in hierarchy
                // order.
                out.push_back({k, int(out.size()), d->layer, d->sortingOrder});
            } else {
                out.push_back({k, int(out.size()), it.screen ? DrawLayer::Screen : DrawLayer::World, 0});
            }
        }
        ++i;
    }
    SortEntries(out);
}

void DrawTree::CollectAll(std::vector<Entry>& out) {
    out.clear();
    ForEachEnabledItem([&out](int k, const Item& it) {
        if (it.kind == Kind::Settler) return;
        if (it.kind == Kind::Drawable) {
            const auto* d = static_cast<const Drawable*>(it.component);
            out.push_back({k, int(out.size()), d->layer, d->sortingOrder});
        } else {
            out.push_back({k, int(out.size()), it.screen ? DrawLayer::Screen : DrawLayer::World, 0});
        }
    });
    SortEntries(out);
}

// Reads the parent's place, so that must be worked out first.
void DrawTree::PlaceNode(int i, const UiFrame& screen) {
    const Node& n = nodes_[size_t(i)];
    Place& p = places_[size_t(i)];
    const Transform& t = n.object->transform();
    if (n.parent < 0) {
        p.position = t.localPosition;
        p.scale = t.localScale;
        p.eulerZ = t.localEulerZ;
        p.uiNode = -1;
    } else {
        const Place& up = places_[size_t(n.parent)];
        // The parent's scale applies to the offset before its rotation. With the parent at x 10,
        // scale 2 and no rotation, a child at local x 3 lands at 16.
        p.position = up.position + Rotate(Mul(up.scale, t.localPosition), up.eulerZ);
        p.scale = Mul(up.scale, t.localScale);
        p.eulerZ = up.eulerZ + t.localEulerZ;
        p.uiNode = up.uiNode;
        // Without a UiRect at or above the node, frame keeps an old value, so check uiNode before
        // using it.
        if (p.uiNode >= 0) p.frame = up.frame;
    }
    if (n.ui) {
        p.frame = FrameIn(*n.ui, p.uiNode >= 0 ? p.frame : screen);
        p.uiNode = i;
    }
}

// Starts from the stored place of the root's parent and doesn't refresh it, so that must already
// be current. Inactive branches keep their old places.
void DrawTree::PlaceBranch(int root, Vec2 screenUnits) {
    const UiFrame screen{{0, 0}, {1, 1}, {0, 0, screenUnits.x, screenUnits.y}};
    for (int i = root; i < nodes_[size_t(root)].end;) {
        const Node& n = nodes_[size_t(i)];
        if (!n.object->activeSelf() || n.object->IsDestroyed()) {
            i = n.end;
            continue;
        }
        PlaceNode(i, screen);
        ++i;
    }
}

float DrawTree::GroupAlpha(int node, int above) const {
    float a = 1;
    // The default `above` of -1 is never a node, so the climb reaches the root. The group on
    // `above` itself is left out: with alphas of 0.5 on the node, its parent and its grandparent,
    // passing the grandparent gives 0.25.
    for (int i = node; i >= 0 && i != above; i = nodes_[size_t(i)].parent)
        if (CanvasGroup* g = nodes_[size_t(i)].group; g && g->enabled() && !g->IsDestroyed()) a *= g->alpha;
    return a;
}

Camera* DrawTree::MainCamera() const {
    for (Camera* c : cameras_)
        if (!c->IsDestroyed() && c->gameObject().activeInHierarchy() && c->enabled()) return c;
    return nullptr;
}

// Scales first, then rotates from degrees, then moves. The first two pairs are where the local x
// and y axes go: at 90 degrees with scale (2, 1) they are about (0, 2) and (-1, 0).
Affine DrawTree::LocalToWorld(const Place& p) {
    const float r = p.eulerZ * std::numbers::pi_v<float> / 180, cs = std::cos(r), sn = std::sin(r);
    return {cs * p.scale.x, sn * p.scale.x, -sn * p.scale.y, cs * p.scale.y, p.position.x, p.position.y};
}

}  // namespace platform::render
