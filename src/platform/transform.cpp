#include "platform/transform.h"

#include "platform/game_object.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 Div(Vec3 a, Vec3 b) {
    auto d = [](float n, float m) { return m == 0 ? 0.0f : n / m; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    const Vec3 world = position();
    const float worldRot = eulerZ();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_.world().NoteStructureChange();
    if (worldPositionStays) {
        SetPosition(world);
        SetEulerZ(worldRot);
    }
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition;
    return parent_->position() + Rotate(Mul(parent_->lossyScale(), localPosition), parent_->eulerZ());
}

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    localPosition = Div(Rotate(world - parent_->position(), -parent_->eulerZ()), parent_->lossyScale());
}

Vec3 Transform::lossyScale() const { return parent_ ? Mul(parent_->lossyScale(), localScale) : localScale; }
float Transform::eulerZ() const { return parent_ ? parent_->eulerZ() + localEulerZ : localEulerZ; }
void Transform::SetEulerZ(float worldDegrees) {
    localEulerZ = parent_ ? worldDegrees - parent_->eulerZ() : worldDegrees;
}

}  // namespace platform
