#pragma once
// Position, rotation and scale of a GameObject relative to its parent. Positions are world units;
// rotations quaternions with Euler helpers in degrees. Setting the position or rotation of an
// object that carries a Rigidbody2D moves its body at once, so physics and transform agree.

#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 deg) { setLocalRotation(Quaternion::Euler(deg)); }

    /// World-space values, composed through the parents.
    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::Euler(deg)); }
    /// Product of the local scales up to the root (rotation of parents ignored).
    Vector3 lossyScale() const;

    /// Turns the object by Euler angles in degrees about its own axes.
    void Rotate(Vector3 eulerDeg);

    Transform* parent() const { return parent_; }
    /// Re-parents, keeping the local values (not the world values).
    void SetParent(Transform* parent);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    /// A direct child by name, or nullptr.
    Transform* Find(std::string_view name) const;

    GameObject& gameObject() const { return *owner_; }

    /// Engine-internal: sets the world pose without pushing it back into physics.
    void SetPoseFromPhysics(Vector2 position, float angleDeg);
    /// Engine-internal: the same for the position only, the turn left as it is.
    void SetPositionFromPhysics(Vector2 position);

private:
    friend class Scene;
    void PushToPhysics();
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
};

}  // namespace engine
