/*
 * Walks the world's object tree depth-first from each root, turns the drawing components it meets
 * into items, and sorts these into drawing order. An inactive or destroyed object ends the walk
 * for its whole branch. Opacity isn't part of an item, so GroupAlpha finds it separately by
 * climbing the parents.
 */
#include "platform/render/draw_order.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/render/ui_rect.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace platform::render {
namespace {
void Visit(GameObject& o, std::vector<DrawItem>& out) {
    if (!o.activeSelf() || o.IsDestroyed()) return;
    const bool ui = o.GetComponent<UiRect>() != nullptr;
    for (auto& c : o.components()) {
        Component* p = c.get();
        if (!p->enabled() || p->IsDestroyed()) continue;
        if (auto* d = dynamic_cast<Drawable*>(p)) {
            out.push_back({p, d->layer, d->sortingOrder});
        } else if (dynamic_cast<Image*>(p) || dynamic_cast<Text*>(p)) {
            // Image and Text take their layer from whether their object has a UiRect, and have no
            // sorting order of their own, so they count as 0.
            out.push_back({p, ui ? DrawLayer::Screen : DrawLayer::World, 0});
        } else if (dynamic_cast<SpriteRenderer*>(p) || dynamic_cast<LineRenderer*>(p)) {
            out.push_back({p, DrawLayer::World, 0});
        }
    }
    for (Transform* child : o.transform().children()) Visit(child->gameObject(), out);
}
}  // namespace

std::vector<DrawItem> CollectDrawItems(const World& world) {
    std::vector<DrawItem> items;
    for (auto& o : world.objects())
        if (!o->parent()) Visit(*o, items);
    // The sort must be stable: items equal in layer and order keep the hierarchy order in which
    // Visit listed them.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.layer != b.layer) return a.layer == DrawLayer::World;
        return a.sortingOrder < b.sortingOrder;
    });
    return items;
}

float GroupAlpha(const GameObject& object) {
    float a = 1;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) a *= g->alpha;
    return a;
}

}  // namespace platform::render
