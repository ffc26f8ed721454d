#pragma once
#include <vector>

#include "platform/math.h"

namespace platform {

class GameObject;

// Position, scale and rotation about the view axis, relative to the parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Re-parents; with worldPositionStays the world position is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vec3 localPosition{};
    Vec3 localScale{1, 1, 1};
    float localEulerZ = 0;  // degrees

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float eulerZ() const;
    void SetEulerZ(float worldDegrees);

private:
    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace platform
