// A 2D body: on Box2D's solver, or gliding (moved by the engine as Box2D would move it; see
// Physics2D.h).

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Physics2DShared.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"

namespace engine {

using namespace physics2d;

// The world's sync of its bodies, beside what it calls.

void Physics2D::SyncBodiesBeforeStep() {
    // Nothing after this sync makes a body glide before the step (a collider's sync may hand one
    // over to Box2D, never the other way).
    bool gliding = false;
    for (Rigidbody2D* b : bodies_) {
        if (!b->hasStarted() || !b->EnsureSimulated()) {
            gliding |= b->gliding_;  // made to glide before its start
            continue;
        }
        const bool want = b->enabled() && Shown(b->gameObject());
        if (b2Body* body = b->body_) {
            if (body->IsEnabled() != want) body->SetEnabled(want);
        } else {
            b->glideEnabled_ = want;
            gliding = true;
        }
        b->BeforeStep();
    }
    glidingMaybe_ = gliding;
}

void Physics2D::SyncAfterStep() {
    const long step = scene_->time().fixedStepCount();
    for (Rigidbody2D* b : bodies_) {
        if (b->body_ ? b->body_->IsEnabled() : b->gliding_ && b->glideEnabled_) b->AfterStep(step);
    }
}

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : ComponentOf(o), interpolate(o.interpolate), allowGlide(o.allowGlide), settings_(o.settings_) {
    if (o.simulated()) {
        settings_.velocity = o.velocity();
        settings_.angularVelocity = o.angularVelocity();
    }
}

Rigidbody2D::~Rigidbody2D() {
    if (physics_) physics_->Unregister(this);
}

void Rigidbody2D::Awake() {
    scene().physics2D().Register(this);
    gameObject().body2D_ = this;
}

void Rigidbody2D::OnDestroy() {
    if (physics_) physics_->Unregister(this);
    if (gameObject().body2D_ == this) gameObject().body2D_ = nullptr;
}

bool Rigidbody2D::CanGlide() const {
    return allowGlide && !onSolver_ && settings_.type == BodyType2D::Dynamic && settings_.angularVelocity == 0.0f;
}

bool Rigidbody2D::RoundOnly() const {
    for (const auto& component : gameObject().components()) {
        if (auto* c = ComponentCast<Collider2D>(component.get()); c && !c->Round()) return false;
    }
    return true;
}

void Rigidbody2D::SetGlideAngle(float radians) {
    glideAngle_ = radians;
    // A turn moves no circle about the origin: such a body is placed as an unturned one.
    glideTurned_ = radians != 0.0f && !RoundOnly();
    if (glideTurned_) {
        const b2Rot q(radians);  // as b2Body keeps its turn
        glideSin_ = q.s;
        glideCos_ = q.c;
    }
}

Vector2 Rigidbody2D::GlideCentreAt(Vector2 p) const {
    if (!glideTurned_) return {glideLocalCentre_.x + p.x, glideLocalCentre_.y + p.y};
    return V(b2Mul(PlacedAt(p, true, glideSin_, glideCos_), V(glideLocalCentre_)));
}

Vector2 Rigidbody2D::GlideOriginFrom(Vector2 c) const {
    if (!glideTurned_) return {c.x - glideLocalCentre_.x, c.y - glideLocalCentre_.y};
    b2Rot q;
    q.s = glideSin_;
    q.c = glideCos_;
    return V(V(c) - b2Mul(q, V(glideLocalCentre_)));
}

bool Rigidbody2D::MakeSimulated() {
    if (!physics_ || gameObject().isTemplate()) return false;
    bool triggersOnly = true;
    for (const auto& component : gameObject().components()) {
        if (auto* c = ComponentCast<Collider2D>(component.get()); c && !c->isTrigger) triggersOnly = false;
    }
    const float turn = Unturned(gameObject().transform()) ? 0.0f : ZAngleDeg(gameObject().transform());
    if (!CanGlide() || !triggersOnly) return EnsureBody() != nullptr;
    // As Box2D makes a dynamic body with no fixtures yet: no mass, its centre at its origin.
    const Vector3 p = gameObject().transform().position();
    gliding_ = true;
    glideEnabled_ = enabled() && gameObject().activeInHierarchy();
    glidePosition_ = {p.x, p.y};
    glideCentre_ = glidePosition_;
    glideLocalCentre_ = {};
    glideVelocity_ = settings_.velocity;
    glideForce_ = {};
    SetGlideAngle(turn * kDeg2Rad);
    glideMass_ = 0.0f;
    glideInvMass_ = 0.0f;
    stepPosition_ = glidePosition_;
    stepAngle_ = glideAngle_;
    return true;
}

void Rigidbody2D::ResetGlideMass(bool withSetMass) {
    // What b2Body::ResetMassData does: the fixtures' masses at density 1 summed newest first,
    // the centre weighted by them, then put where the origin stands now.
    std::vector<const GlideShape*> shapes;
    for (Collider2D* c : glideColliders_) {
        for (const GlideShape& g : c->glideShapes_) shapes.push_back(&g);
    }
    std::sort(shapes.begin(), shapes.end(), [](const GlideShape* a, const GlideShape* b) { return a->stamp > b->stamp; });
    float mass = 0.0f;
    b2Vec2 centre = b2Vec2_zero;
    for (const GlideShape* g : shapes) {
        b2MassData md;
        g->shape().ComputeMass(&md, 1.0f);
        mass += md.mass;
        centre += md.mass * md.center;
    }
    float invMass = 0.0f;
    if (mass > 0.0f) {
        invMass = 1.0f / mass;
        centre *= invMass;
    }
    // A mass given to the body replaces the shapes' (Box2D's SetMassData, as ApplyMass calls it
    // after every rebuild).
    if (withSetMass && settings_.mass > 0.0f) {
        mass = settings_.mass;
        invMass = 1.0f / mass;
    }
    glideMass_ = mass;
    glideInvMass_ = invMass;
    glideLocalCentre_ = V(centre);
    SetGlideAngle(glideAngle_);  // the shapes may have changed what a turn moves
    glideCentre_ = GlideCentreAt(glidePosition_);
}

b2Body* Rigidbody2D::EnsureBody() {
    if (body_) return body_;
    if (!physics_ || gameObject().isTemplate()) return nullptr;
    b2BodyDef def;
    switch (settings_.type) {
        case BodyType2D::Dynamic: def.type = b2_dynamicBody; break;
        case BodyType2D::Kinematic: def.type = b2_kinematicBody; break;
        case BodyType2D::Static: def.type = b2_staticBody; break;
    }
    const bool wasGliding = gliding_;
    std::vector<Collider2D*> rebuild;
    if (wasGliding) {
        // Handed over where it glides now, with its shapes, so that a force asked for now meets
        // the body's mass.
        def.position = V(glidePosition_);
        def.angle = glideAngle_;
        def.linearVelocity = V(glideVelocity_);
        rebuild = glideColliders_;
        while (!glideColliders_.empty()) glideColliders_.back()->DropGlideShapes();
        gliding_ = false;
    } else {
        const Vector3 p = gameObject().transform().position();
        def.position = {p.x, p.y};
        def.angle = ZAngleDeg(gameObject().transform()) * kDeg2Rad;
        def.linearVelocity = V(settings_.velocity);
    }
    def.angularVelocity = settings_.angularVelocity * kDeg2Rad;
    def.gravityScale = settings_.gravityScale;
    def.fixedRotation = (settings_.constraints & RigidbodyConstraints2D::FreezeRotation) != 0;
    def.linearDamping = settings_.linearDamping;
    def.allowSleep = false;  // sensors must keep reporting while a figure rests
    def.enabled = enabled() && gameObject().activeInHierarchy();
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = physics_->world().CreateBody(&def);
    bodyPosition_ = &body_->GetPosition();
    onSolver_ = true;
    if (!wasGliding) {
        stepPosition_ = {def.position.x, def.position.y};
        stepAngle_ = def.angle;
    }
    for (Collider2D* c : rebuild) c->Sync();
    if (wasGliding && (glideForce_.x != 0.0f || glideForce_.y != 0.0f)) body_->ApplyForceToCenter(V(glideForce_), true);
    glideForce_ = {};
    return body_;
}

void Rigidbody2D::DestroyBody() {
    while (!glideColliders_.empty()) glideColliders_.back()->DropGlideShapes();
    gliding_ = false;
    if (!body_) return;
    // Every collider built on this body drops its fixtures first, including one whose own removal
    // is still pending: the body takes its fixtures with it.
    for (const auto& component : gameObject().components()) {
        if (auto* c = ComponentCast<Collider2D>(component.get()); c && c->builtOn_ == body_) c->DestroyFixture();
    }
    if (physics_) physics_->world().DestroyBody(body_);
    body_ = nullptr;
    bodyPosition_ = nullptr;
}

void Rigidbody2D::setBodyType(BodyType2D t) {
    settings_.type = t;
    if (gliding_ && !CanGlide()) EnsureBody();
    if (!body_) return;
    body_->SetType(t == BodyType2D::Dynamic ? b2_dynamicBody : t == BodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody);
    ApplyMass();
}

Vector2 Rigidbody2D::velocity() const {
    if (body_) return V(body_->GetLinearVelocity());
    return gliding_ ? glideVelocity_ : settings_.velocity;
}

void Rigidbody2D::setVelocity(Vector2 v) {
    settings_.velocity = v;
    if (!EnsureSimulated()) return;
    if (body_) {
        body_->SetLinearVelocity(V(v));
    } else {
        glideVelocity_ = v;
    }
}

float Rigidbody2D::angularVelocity() const {
    if (body_) return body_->GetAngularVelocity() * kRad2Deg;
    return gliding_ ? 0.0f : settings_.angularVelocity;
}

void Rigidbody2D::setAngularVelocity(float degPerSecond) {
    settings_.angularVelocity = degPerSecond;
    if (gliding_ && !CanGlide()) EnsureBody();
    if (EnsureSimulated() && body_) body_->SetAngularVelocity(degPerSecond * kDeg2Rad);
}

static_assert(sizeof(Vector2) == sizeof(b2Vec2), "position() copies a b2Vec2 into a Vector2");

Vector2 Rigidbody2D::PositionOffSolver() const {
    if (body_) return V(body_->GetPosition());
    if (gliding_) return glidePosition_;
    return gameObject().transform().position().xy();
}

void Rigidbody2D::setPosition(Vector2 p) {
    if (!EnsureSimulated()) {
        gameObject().transform().SetPoseFromPhysics(p, ZAngleDeg(gameObject().transform()));
        return;
    }
    float angle = glideAngle_;
    if (body_) {
        body_->SetTransform(V(p), body_->GetAngle());
        angle = body_->GetAngle();
    } else {
        glidePosition_ = p;
        glideCentre_ = GlideCentreAt(p);
    }
    frozenPosition_ = p;
    stepPosition_ = p;
    gameObject().transform().SetPoseFromPhysics(p, angle * kRad2Deg);
    gameObject().transform().ClearStepLag();
}

void Rigidbody2D::SyncFromTransform(bool moved) {
    if (!simulated()) return;
    const Vector3 p = gameObject().transform().position();
    const float angle = Unturned(gameObject().transform()) ? 0.0f : ZAngleDeg(gameObject().transform());
    if (body_) {
        body_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
    } else {
        // As b2Body::SetTransform: the centre of mass follows the origin, turned with the body.
        SetGlideAngle(angle * kDeg2Rad);
        glidePosition_ = {p.x, p.y};
        glideCentre_ = GlideCentreAt(glidePosition_);
    }
    frozenPosition_ = {p.x, p.y};
    // A new turn is drawn on the way from the last step's, like the lean of a figure set every step.
    if (moved) stepPosition_ = {p.x, p.y};
}

float Rigidbody2D::rotation() const {
    if (body_) return body_->GetAngle() * kRad2Deg;
    return gliding_ ? glideAngle_ * kRad2Deg : ZAngleDeg(gameObject().transform());
}

float Rigidbody2D::gravityScale() const { return body_ ? body_->GetGravityScale() : settings_.gravityScale; }

void Rigidbody2D::setGravityScale(float g) {
    settings_.gravityScale = g;
    if (gliding_ && !CanGlide()) EnsureBody();
    if (body_) body_->SetGravityScale(g);
}

void Rigidbody2D::setConstraints(unsigned c) {
    const unsigned before = settings_.constraints;
    settings_.constraints = c;
    if (gliding_) {
        // As b2Body::SetFixedRotation: a change of the flag sums the mass from the shapes again.
        if ((before ^ c) & RigidbodyConstraints2D::FreezeRotation) ResetGlideMass(false);
        frozenPosition_ = glidePosition_;
        ZeroFrozenVelocity();
        return;
    }
    if (body_) {
        body_->SetFixedRotation((c & RigidbodyConstraints2D::FreezeRotation) != 0);
        const b2Vec2 p = body_->GetPosition();
        frozenPosition_ = {p.x, p.y};
        ZeroFrozenVelocity();
    }
}

void Rigidbody2D::ZeroFrozenVelocity() {
    if (body_) {
        b2Vec2 v = body_->GetLinearVelocity();
        ZeroFrozen(v, settings_.constraints);
        body_->SetLinearVelocity(v);
    } else {
        ZeroFrozen(glideVelocity_, settings_.constraints);
    }
}

float Rigidbody2D::mass() const {
    if (body_) return body_->GetMass();
    if (gliding_) return glideMass_;
    return settings_.mass > 0 ? settings_.mass : 1.0f;
}

void Rigidbody2D::setMass(float m) {
    settings_.mass = m;
    if (gliding_ && m > 0.0f) {
        // As b2Body::SetMassData: the centre of mass is put back where the origin stands.
        glideMass_ = m;
        glideInvMass_ = 1.0f / m;
        glideCentre_ = GlideCentreAt(glidePosition_);
    }
    ApplyMass();
}

void Rigidbody2D::setLinearDamping(float d) {
    settings_.linearDamping = d;
    if (gliding_ && !CanGlide()) EnsureBody();
    if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || settings_.mass <= 0 || body_->GetType() != b2_dynamicBody) return;
    b2MassData md;
    body_->GetMassData(&md);
    const float old = md.mass;
    md.I = old > 0 ? md.I * settings_.mass / old : 0.0f;
    md.mass = settings_.mass;
    body_->SetMassData(&md);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!EnsureSimulated()) return;
    if (gliding_) {
        // b2Body::ApplyForceToCenter and ApplyLinearImpulseToCenter.
        if (mode == ForceMode2D::Force) {
            glideForce_.x += force.x;
            glideForce_.y += force.y;
        } else {
            glideVelocity_.x += glideInvMass_ * force.x;
            glideVelocity_.y += glideInvMass_ * force.y;
        }
        return;
    }
    b2Body* b = body_;
    if (mode == ForceMode2D::Force) {
        b->ApplyForceToCenter(V(force), true);
    } else {
        b->ApplyLinearImpulseToCenter(V(force), true);
    }
}

void Rigidbody2D::BeforeStep() {
    if (!body_) {
        angleBeforeStep_ = glideAngle_;
        const unsigned c = settings_.constraints;
        if (!(c & RigidbodyConstraints2D::FreezePosition)) return;
        frozenPosition_ = glidePosition_;
        ZeroFrozenVelocity();
        return;
    }
    angleBeforeStep_ = body_->GetAngle();
    const unsigned c = settings_.constraints;
    if (!(c & RigidbodyConstraints2D::FreezePosition)) return;
    const b2Vec2 p = body_->GetPosition();
    frozenPosition_ = {p.x, p.y};
    ZeroFrozenVelocity();
}

void Rigidbody2D::AfterStep(long step) {
    const unsigned c = settings_.constraints;
    b2Vec2 p;
    float angle;
    if (b2Body* body = body_) {
        p = body->GetPosition();
        if (c & RigidbodyConstraints2D::FreezePosition) {
            const b2Vec2 stepped = p;
            HoldFrozen(p, frozenPosition_, c);
            // With the frozen velocity zeroed before the step, the body has usually not moved along
            // the frozen axis at all, and moving it back would cost a broad-phase update.
            if (p.x != stepped.x || p.y != stepped.y) body->SetTransform(p, body->GetAngle());
            ZeroFrozenVelocity();
        }
        angle = body->GetAngle();
    } else {
        p = V(glidePosition_);
        if (c & RigidbodyConstraints2D::FreezePosition) {
            HoldFrozen(p, frozenPosition_, c);
            if (p.x != glidePosition_.x || p.y != glidePosition_.y) {
                glidePosition_ = V(p);
                glideCentre_ = GlideCentreAt(glidePosition_);
            }
            ZeroFrozenVelocity();
        }
        angle = glideAngle_;
    }
    // A body that did not turn leaves the object's rotation alone (most bodies here never turn,
    // and rebuilding the rotation from angles costs more than the rest of the write-back).
    Transform& t = gameObject().transform();
    if (angle == angleBeforeStep_ && !t.parent()) {
        t.SetPositionFromPhysics({p.x, p.y});
    } else {
        t.SetPoseFromPhysics({p.x, p.y}, angle * kRad2Deg);
    }
    // What the drawing interpolates over until the next step: the turn the shorter way round, as
    // the angle written from a transform may have come back from Euler angles a full turn away.
    if (interpolate) {
        const float turn =
            stepAngle_ == angle ? 0.0f : std::remainder(stepAngle_ - angle, 2.0f * std::numbers::pi_v<float>) * kRad2Deg;
        t.SetStepLag(Vector3{stepPosition_.x - p.x, stepPosition_.y - p.y, 0.0f}, turn, step);
    } else {
        t.ClearStepLag();
    }
    stepPosition_ = {p.x, p.y};
    stepAngle_ = angle;
}

}  // namespace engine
