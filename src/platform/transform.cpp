/*
 * Converts between values relative to a parent and values in the world. Only the local ones are
 * stored, so world values are worked out from the parent chain on every read, and the setters turn
 * a world value back into a local one. SetParent uses both directions to keep an object in place.
 */
#include "platform/transform.h"

#include "platform/game_object.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {
Vec3 Div(Vec3 a, Vec3 b) {
    // An axis with zero scale has no inverse; it gives 0 instead of infinity or NaN.
    auto d = [](float n, float m) { return m == 0 ? 0.0f : n / m; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Both are read before parent_ changes, since afterwards they would be worked out through the
    // new parent. localScale is not adjusted, so the world scale may change.
    const Vec3 world = position();
    const float worldRot = eulerZ();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_.world().NoteStructureChange();
    owner_.RefreshHierarchyActive();
    if (worldPositionStays) {
        SetPosition(world);
        SetEulerZ(worldRot);
    }
}

namespace {
// The world position, scale and rotation of a transform, worked out from its root down in one pass: the
// same arithmetic, in the same order, as asking each level of its parent again.
struct Placed {
    Vec3 position, scale;
    float eulerZ;
};
Placed Place(const Transform& t) {
    const Transform* up = t.parent();
    if (!up) return {t.localPosition, t.localScale, t.localEulerZ};
    if (!up->parent())  // the usual case: a child of a root
        return {up->localPosition + Rotate(Mul(up->localScale, t.localPosition), up->localEulerZ), Mul(up->localScale, t.localScale),
                up->localEulerZ + t.localEulerZ};
    const Transform* chain[64];
    int n = 0;
    for (const Transform* p = &t; p && n < 64; p = p->parent()) chain[n++] = p;
    Placed r{chain[n - 1]->localPosition, chain[n - 1]->localScale, chain[n - 1]->localEulerZ};
    for (int i = n - 2; i >= 0; --i) {
        // Position comes first because it needs the scale and rotation of the levels above, before
        // this level's own are folded in. Under x 10, scale 2 and no rotation, local x 3 lands at
        // 16.
        r.position = r.position + Rotate(Mul(r.scale, chain[i]->localPosition), r.eulerZ);
        r.scale = Mul(r.scale, chain[i]->localScale);
        r.eulerZ = r.eulerZ + chain[i]->localEulerZ;
    }
    return r;
}
}  // namespace

Vec3 Transform::position() const { return parent_ ? Place(*this).position : localPosition; }

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    const Placed up = Place(*parent_);
    // Undoes Place in reverse order: subtract, turn back, then divide. In the same example, world
    // x 16 gives (16 - 10) / 2 = 3.
    localPosition = Div(Rotate(world - up.position, -up.eulerZ), up.scale);
}

Vec3 Transform::lossyScale() const { return parent_ ? Mul(parent_->lossyScale(), localScale) : localScale; }
float Transform::eulerZ() const { return parent_ ? parent_->eulerZ() + localEulerZ : localEulerZ; }
void Transform::SetEulerZ(float worldDegrees) {
    localEulerZ = parent_ ? worldDegrees - parent_->eulerZ() : worldDegrees;
}

}  // namespace platform
