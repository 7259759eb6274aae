// The 2D world. Bodies and fixtures are made lazily, in the sync before each step, once their
// components have started; so an object joins the simulation in the first physics step after
// its first frame began, and a template never does. Transforms written by game code reach the
// body at once (Transform::PushToPhysics); after each step the bodies' poses are written back.
// The pairs that overlap are found and sent in Physics2DOverlaps.cpp, bodies in Rigidbody2D.cpp,
// shapes in Collider2D.cpp and Collider2DShapes.cpp.

#include "engine/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "Physics2DShared.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"


// Box2D times every phase of every island of every step with gettimeofday for its b2Profile, which
// the engine never reads; that alone was a seventh of a headless run. These definitions take the
// place of the library's own (the library calls them through its symbol table), so the profile
// reads zero and a step makes no clock calls. The timer's members differ between platforms; these
// are Linux's.
#if defined(__linux__)
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif

namespace engine {

using namespace physics2d;

// ---------------- Physics2D ----------------

Physics2D::Physics2D(Scene& scene) : scene_(&scene), world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
    masks_.fill(0xFFFF);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
    const auto bitA = static_cast<uint16_t>(1u << a), bitB = static_cast<uint16_t>(1u << b);
    auto set = [ignore](uint16_t& mask, uint16_t bit) { mask = ignore ? mask & ~bit : mask | bit; };
    set(masks_[static_cast<size_t>(a)], bitB);
    set(masks_[static_cast<size_t>(b)], bitA);
    for (Collider2D* c : colliders_) c->ApplyLayer();
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (masks_[static_cast<size_t>(a)] & (1u << b)) == 0;
}

Physics2D::~Physics2D() {
    for (Collider2D* c : colliders_) c->physics_ = nullptr;
    for (Rigidbody2D* b : bodies_) b->physics_ = nullptr;
}

Vector2 Physics2D::gravity() const { return V(world_->GetGravity()); }
void Physics2D::setGravity(Vector2 g) { world_->SetGravity(V(g)); }

void Physics2D::Register(Collider2D* c) {
    c->physics_ = this;
    if (serial_ >= 0xFFFFFFFFu) Renumber();
    c->serial_ = NextSerial();
    colliders_.push_back(c);
}

void Physics2D::Unregister(Collider2D* c) {
    std::erase(colliders_, c);
    c->DestroyFixture();
    c->DropGlideShapes();
    if (c->staticBody_) {
        world_->DestroyBody(c->staticBody_);
        c->staticBody_ = nullptr;
    }
    c->physics_ = nullptr;
    // Its overlaps end without callbacks: a shape that is removed has not left anything.
    const uint64_t id = c->serial_;
    std::erase_if(overlaps_, [id](const Pair& p) { return p.Has(id); });
}

void Physics2D::Register(Rigidbody2D* b) {
    b->physics_ = this;
    bodies_.push_back(b);
}

void Physics2D::Unregister(Rigidbody2D* b) {
    std::erase(bodies_, b);
    b->DestroyBody();
    b->physics_ = nullptr;
}

void Physics2D::SyncBeforeStep() {
    SyncBodiesBeforeStep();
    SyncCollidersBeforeStep();
}


void Physics2D::Glide(float dt) {
    // Box2D's island step for a body alone in its island (its contacts are all with triggers):
    // gravity and the step's force change the velocity, damping scales it, the move is cut to the
    // largest of a step, the centre of mass moves by dt x velocity and the origin is put back from
    // it; then the forces are cleared. The same operations in the same order give the same floats.
    if (!glidingMaybe_) return;
    const float h = dt;
    const b2Vec2 gravity = world_->GetGravity();
    for (Rigidbody2D* b : bodies_) {
        if (!b->gliding_) continue;
        if (!b->glideEnabled_) {
            b->glideForce_ = {};
            continue;
        }
        Vector2 v = b->glideVelocity_;
        const float hm = h * b->glideInvMass_;
        const float gm = b->settings_.gravityScale * b->glideMass_;
        v.x += hm * (gm * gravity.x + b->glideForce_.x);
        v.y += hm * (gm * gravity.y + b->glideForce_.y);
        const float damping = 1.0f / (1.0f + h * b->settings_.linearDamping);
        v.x *= damping;
        v.y *= damping;
        b->glideForce_ = {};
        b->glideVelocity_ = v;
        const float tx = h * v.x, ty = h * v.y;
        const float reach = tx * tx + ty * ty;
        if (reach > b2_maxTranslationSquared) {
            const float ratio = b2_maxTranslation / std::sqrt(reach);
            v.x *= ratio;
            v.y *= ratio;
            b->glideVelocity_ = v;
        }
        b->glideCentre_.x += h * v.x;
        b->glideCentre_.y += h * v.y;
        b->glidePosition_ = b->GlideOriginFrom(b->glideCentre_);
    }
}


void Physics2D::Step(float dt) {
    SyncBeforeStep();
    CollectPairsBeforeStep();
    // A world with no body has nothing to step: no shape, contact or joint, nothing queued in its
    // broad phase (the first step after a body comes finds its contacts new, whatever came before).
    if (world_->GetBodyCount() > 0) world_->Step(dt, 8, 3);
    Glide(dt);
    SyncAfterStep();
    Dispatch();
}

}  // namespace engine
