/*
 * Keeps a node's local position, rotation and scale, and derives world values by composing them up
 * the parent chain. The world setters turn their argument back into local values, and the local
 * setters pass real changes on to a simulated 2D body. Poses that come from physics are written
 * straight to the fields, so they do not return to the body. For drawing, a pose is set back along
 * the last step's movement by the share of the step the frame has not yet reached.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace engine {

// Writing the value a transform already has is common (a figure resting against its side leans
// by zero every step) and costs a body move in the broad phase; it is skipped.
void Transform::setLocalPosition(Vector3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    lagPosition_ = {};  // a jump: nothing is drawn of the way from the old place
    PushToPhysics(true);
}

void Transform::setLocalRotation(Quaternion q) {
    if (q == localRotation_) return;
    localRotation_ = q;
    PushToPhysics(false);
}

// Scale, then turn, then shift; setPosition undoes these in reverse order. Needs a parent.
Vector3 Transform::ComposedPosition() const {
    const Vector3 scaled = localPosition_.Scaled(parent_->lossyScale());
    return parent_->position() + parent_->rotation() * scaled;
}

void Transform::setPosition(Vector3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    // With a parent at x 10, unturned and scaled by 2, world x 14 becomes local (14 - 10) / 2 = 2.
    // The conjugate serves as the inverse only while the parent's rotation has unit length. An
    // axis with parent scale 0 has no answer and gets 0.
    const Vector3 rel = p - parent_->position();
    const Quaternion inv{-parent_->rotation().x, -parent_->rotation().y, -parent_->rotation().z,
                         parent_->rotation().w};
    Vector3 local = inv * rel;
    const Vector3 s = parent_->lossyScale();
    local = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
    setLocalPosition(local);
}

Quaternion Transform::ComposedRotation() const { return parent_->rotation() * localRotation_; }

void Transform::setRotation(Quaternion q) {
    if (!parent_) {
        setLocalRotation(q);
        return;
    }
    const Quaternion pr = parent_->rotation();
    const Quaternion inv{-pr.x, -pr.y, -pr.z, pr.w};
    setLocalRotation(inv * q);
}

Vector3 Transform::ComposedScale() const {
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s = s.Scaled(p->localScale_);
    return s;
}

// Normalizing keeps rounding errors from building up over many small turns, which the conjugate
// inverses here depend on.
void Transform::Rotate(Vector3 eulerDeg) { setLocalRotation((localRotation_ * Quaternion::Euler(eulerDeg)).Normalized()); }

// Local values stay as they are, so the world pose changes with the new parent. A null parent
// makes this a root.
void Transform::SetParent(Transform* parent) {
    if (parent_ == parent) return;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    owner_->scene().NoteHooksChanged();  // it may have joined or left a template
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject().name() == name) return c;
    }
    return nullptr;
}

void Transform::SetPoseFromPhysics(Vector2 position, float angleDeg) {
    // Writing through the public setters would push the pose straight back into the body.
    Vector3 world = this->position();
    // Only x and y come from the 2D body; the world z the transform had is kept.
    world.x = position.x;
    world.y = position.y;
    const Quaternion worldRotation = TurnedAboutZ(rotation(), angleDeg);
    if (!parent_) {
        localPosition_ = world;
        localRotation_ = worldRotation;
        return;
    }
    const Quaternion pr = parent_->rotation();
    const Quaternion inv{-pr.x, -pr.y, -pr.z, pr.w};
    const Vector3 local = inv * (world - parent_->position());
    const Vector3 s = parent_->lossyScale();
    localPosition_ = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
    localRotation_ = inv * worldRotation;
}

Quaternion Transform::TurnedAboutZ(Quaternion from, float angleDeg) {
    const TurnMemo& m = turnMemo_;
    // One remembered turn saves the Euler round trip while a body rests. The comparison is by
    // bits, so 0.0 and -0.0 count as different and merely cost a fresh computation.
    if (m.known && std::memcmp(&m.from, &from, sizeof from) == 0 && std::memcmp(&m.angleDeg, &angleDeg, sizeof angleDeg) == 0) {
        return m.to;
    }
    Vector3 e = from.eulerAngles();  // keep the turns about x and y, replace the one about z
    e.z = angleDeg;
    turnMemo_ = {from, angleDeg, Quaternion::Euler(e), true};
    return turnMemo_.to;
}

void Transform::SetPositionUnderParentFromPhysics(Vector2 position) {
    Vector3 world = this->position();
    world.x = position.x;
    world.y = position.y;
    const Quaternion pr = parent_->rotation();
    const Quaternion inv{-pr.x, -pr.y, -pr.z, pr.w};
    const Vector3 local = inv * (world - parent_->position());
    const Vector3 s = parent_->lossyScale();
    localPosition_ = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::PushToPhysics(bool moved) {
    if (Rigidbody2D* body = owner_->body2D(); body && body->simulated()) body->SyncFromTransform(moved);
}

Transform::Pose Transform::drawnPose() const {
    const Time& time = owner_->scene().time();
    // The lag counts only for the step it was recorded in. With x 10, a lag of -4 and a step
    // fraction of 0.25, back is 0.75 and the drawn x is 7.
    if (lagStep_ >= 0 && lagStep_ == time.fixedStepCount()) {
        const float back = 1.0f - time.stepFraction();
        Pose pose{position() + lagPosition_ * back, rotation()};
        if (lagTurn_ != 0.0f) pose.rotation = Quaternion::AngleAxis(lagTurn_ * back, {0, 0, 1}) * pose.rotation;
        return pose;
    }
    if (!parent_) return {localPosition_, localRotation_};
    // Without a lag of its own, a child follows its parent's drawn pose, so it does not drift from
    // a parent drawn part way.
    const Pose up = parent_->drawnPose();
    return {up.position + up.rotation * localPosition_.Scaled(parent_->lossyScale()), up.rotation * localRotation_};
}

}  // namespace engine
