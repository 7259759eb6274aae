#pragma once
// Position, rotation and scale of a GameObject relative to its parent. Positions are world units;
// rotations quaternions with Euler helpers in degrees. Setting the position or rotation of an
// object that carries a Rigidbody2D moves its body at once, so physics and transform agree.
//
// Simulated and drawn poses. position(), rotation() and the local values are the simulated state:
// what game code reads and writes, in Update as in FixedUpdate, changed by the physics only in a
// step. The renderer (and a camera that follows a body) uses drawnPosition() and drawnRotation()
// instead: a body moved by the last physics step (Rigidbody2D, Rigidbody3D, with `interpolate` on)
// is drawn between its poses after the last two steps, by Time::stepFraction(), so it moves as
// evenly as the frames come whatever the display's rate, one step behind the simulation. Setting
// the position of a body's object (a swap, a respawn, Rigidbody2D::setPosition) is a jump: the
// body is drawn where it now is, with nothing drawn of the way from its old place; so is a body
// that is new, or was not moved by the last step. Other objects are drawn where they are, children
// with their parents' drawn pose.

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
    Vector3 position() const { return parent_ ? ComposedPosition() : localPosition_; }
    void setPosition(Vector3 p);
    Quaternion rotation() const { return parent_ ? ComposedRotation() : localRotation_; }
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 deg) { setRotation(Quaternion::Euler(deg)); }
    /// Product of the local scales up to the root (rotation of parents ignored).
    Vector3 lossyScale() const { return parent_ ? ComposedScale() : localScale_; }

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

    /// The world pose the renderer draws this frame (see the top of this file); equal to
    /// position() and rotation() but for bodies between two physics steps and their children.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    Pose drawnPose() const;
    Vector3 drawnPosition() const { return drawnPose().position; }
    Quaternion drawnRotation() const { return drawnPose().rotation; }

    /// Engine-internal, after a physics step moved the object's body: its world pose after the step
    /// before minus its pose now (units, degrees about z). Drawn back by that much times the part of
    /// the next step not yet run, until the next step. `step` is Time::fixedStepCount().
    void SetStepLag(Vector3 position, float turnDeg, long step) {
        lagPosition_ = position;
        lagTurn_ = turnDeg;
        lagStep_ = step;
    }
    /// Engine-internal: drawn where it is from now on (until a step sets a lag again).
    void ClearStepLag() { lagStep_ = -1; }

    /// Engine-internal: sets the world pose without pushing it back into physics.
    void SetPoseFromPhysics(Vector2 position, float angleDeg);
    /// Engine-internal: the same for the position only, the turn left as it is.
    void SetPositionFromPhysics(Vector2 position) {
        if (parent_) {
            SetPositionUnderParentFromPhysics(position);
            return;
        }
        localPosition_.x = position.x;
        localPosition_.y = position.y;
    }

private:
    friend class Scene;
    /// `moved`: the position changed (a jump), not only the turn.
    void PushToPhysics(bool moved);
    Vector3 ComposedPosition() const;
    Quaternion ComposedRotation() const;
    Vector3 ComposedScale() const;
    void SetPositionUnderParentFromPhysics(Vector2 position);
    /// The world rotation `from` with its turn about z replaced by `angleDeg` (through Euler
    /// angles), remembered for the next call with the same bits: a body put back every step (a
    /// figure held at its side) asks for the same turn each time.
    Quaternion TurnedAboutZ(Quaternion from, float angleDeg);
    struct TurnMemo {
        Quaternion from;
        float angleDeg = 0.0f;
        Quaternion to;
        bool known = false;
    } turnMemo_;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    Vector3 lagPosition_{};
    float lagTurn_ = 0.0f;
    long lagStep_ = -1;  // the step that set the lag; any other: no lag
};

}  // namespace engine
