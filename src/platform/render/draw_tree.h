#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/drawable.h"
#include "platform/render/ui_rect.h"

namespace platform {
class World;
class GameObject;
class CanvasGroup;
}

namespace platform::render {

// The world's objects and what they draw, flattened in hierarchy order (roots in the world's order, children
// after their parent) and kept until the hierarchy changes, so a frame finds its drawables without looking
// through every component. Each frame, Collect works out the places of the active objects top-down, once
// each, and lists their enabled items in drawing order.
class DrawTree {
public:
    enum class Kind : uint8_t { Drawable, Image, Text, Sprite, Line, Settler };
    struct Item {
        Component* component;
        Kind kind;
        bool screen;  // widgets: the object has a UiRect
        int node;
        Settling* settler = nullptr;  // Kind::Settler: the component as what it is
    };
    struct Node {
        GameObject* object;
        int parent;  // -1 for a root
        int end;     // one past the last node below it
        UiRect* ui;
        CanvasGroup* group;
        int firstItem, itemCount;
        int maskNode;  // the nearest node with a RectMask, itself or above; -1 for none
        CullBounds* cull;  // only where the branch below holds world items alone
        MovingPicture* motion;
        int motionNode;  // the nearest node with a MovingPicture, itself or above; -1 for none
        // The companions its widgets are drawn with, where it has them (see Companion).
        TextLayoutOptions* textOptions = nullptr;
        TextPlate* plate = nullptr;
        ImageFillOptions* fillOptions = nullptr;
        LineStyle* lineStyle = nullptr;
    };
    // A companion found when the tree was built, unless it is being destroyed since: what GetComponent would give
    // while the object keeps one of its kind.
    template <class T>
    static T* Companion(T* c) {
        return c && !c->destroying() ? c : nullptr;
    }
    // Where an active node stands this frame.
    struct Place {
        Vec3 position, scale;
        float eulerZ;
        int uiNode;  // the nearest node with a UiRect, itself or above; -1 for none
        UiFrame frame;  // of uiNode
    };
    struct Entry {
        int item;
        int seq;
        DrawLayer layer;
        int order;
    };

    // True when it had to rebuild (the hierarchy changed since the last call).
    bool Update(const World& world);
    // The enabled items of active objects, world layer first, then by sorting order, then hierarchy order.
    // With a visible world rect, branches whose CullBounds lie wholly outside it are left out.
    void Collect(std::vector<Entry>& out, Vec2 screenUnits, const Rect* visibleWorld = nullptr);

    // Every enabled item of an active object but the settlers, in the order Collect gives, none left out and
    // nothing placed: what picking ranks by.
    void CollectAll(std::vector<Entry>& out);

    // Settles every enabled Drawable and Settling component of an active object, in hierarchy order.
    void SettleActive() const {
        ForEachEnabledItem([](int, const Item& it) {
            if (it.kind == Kind::Drawable) static_cast<Drawable*>(it.component)->Settle();
            else if (it.kind == Kind::Settler) it.settler->Settle();
        });
    }

    const std::vector<Item>& items() const { return items_; }
    const Node& node(int i) const { return nodes_[size_t(i)]; }
    const Place& place(int i) const { return places_[size_t(i)]; }
    // The product of the CanvasGroup alphas from the node up to its root, in that order; with `above`, only
    // those below that node.
    float GroupAlpha(int node, int above = -1) const;
    // The world's first active, enabled camera in the world's object order.
    Camera* MainCamera() const;
    // Every object's camera as the tree was built, in the world's object order.
    const std::vector<Camera*>& cameras() const { return cameras_; }

    static Affine LocalToWorld(const Place& p);
    // Works out the places of a branch again from its objects' transforms as they stand now (about its
    // root's parent's place this frame).
    void PlaceBranch(int root, Vec2 screenUnits);

private:
    // Calls f(index, item) for every enabled item of an active object, in hierarchy order; an inactive object's
    // branch is skipped whole.
    template <class F>
    void ForEachEnabledItem(F&& f) const {
        for (int i = 0; i < int(nodes_.size());) {
            const Node& n = nodes_[size_t(i)];
            if (!ActiveSelf(n)) {
                i = n.end;
                continue;
            }
            for (int k = n.firstItem; k < n.firstItem + n.itemCount; ++k) {
                const Item& it = items_[size_t(k)];
                if (Enabled(it)) f(k, it);
            }
            ++i;
        }
    }
    void PlaceNode(int i, const UiFrame& screen);
    void Add(GameObject& o, int parent);
    static bool ActiveSelf(const Node& n);
    static bool Enabled(const Item& it) { return it.component->enabled() && !it.component->IsDestroyed(); }

    const World* world_ = nullptr;
    uint64_t version_ = ~0ull;
    std::vector<Node> nodes_;
    std::vector<Item> items_;
    std::vector<Place> places_;
    std::vector<Camera*> cameras_;
    // Puts entries listed in hierarchy order into drawing order.
    void SortEntries(std::vector<Entry>& out);
    std::vector<Entry> keys_, sorting_;  // SortEntries' scratch
    std::vector<int> keyOf_, rank_;
};

}  // namespace platform::render
