// A 2D collider: its fixtures on a body (its own, a still one, or Box2D's), its gliding shapes, or
// an area the world tests itself.

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "Physics2DShared.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"

namespace engine {

using namespace physics2d;

// The world's sync of its colliders, beside what it calls.

void Physics2D::SyncCollidersBeforeStep() {
    // This step's areas are listed as their colliders are synced (no later sync in the walk makes
    // or unmakes an area: a collider syncs only itself and those on its own body); so is whether any
    // collider may carry gliding shapes (a later sync may drop some, never add to another's).
    areaCount_ = 0;
    bool glideShapes = false;
    for (Collider2D* c : colliders_) {
        if (!c->hasStarted()) continue;
        if (c->StandsAsBuilt()) {
            c->area_ = false;
        } else {
            c->Sync();
            if (c->area_) AddArea(*c);
        }
        glideShapes |= c->builtGlide_ != nullptr;
    }
    glideShapesMaybe_ = glideShapes;
}

Collider2D::Collider2D() = default;

Collider2D::Collider2D(const Collider2D& o) : Component(o), isTrigger(o.isTrigger), offset(o.offset) {}

Collider2D::~Collider2D() {
    if (physics_) physics_->Unregister(this);
    DropGlideShapes();
}

void Collider2D::Awake() { scene().physics2D().Register(this); }

void Collider2D::OnDestroy() {
    if (physics_) physics_->Unregister(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return gameObject().body2D(); }

void Collider2D::DestroyFixture() {
    if (builtOn_) {
        for (b2Fixture* f : fixtures_) builtOn_->DestroyFixture(f);
    }
    fixtures_.clear();
    builtOn_ = nullptr;
}

void Collider2D::DropGlideShapes() {
    Rigidbody2D* body = builtGlide_;
    glideShapes_.clear();
    if (!body) return;
    builtGlide_ = nullptr;
    std::erase(body->glideColliders_, this);
    if (body->gliding_) body->ResetGlideMass();
}

void Collider2D::DropStaticBody() {
    if (!staticBody_) return;
    if (builtOn_ == staticBody_) DestroyFixture();
    physics_->world().DestroyBody(staticBody_);
    staticBody_ = nullptr;
}

bool Collider2D::SyncArea() {
    // An unturned box trigger with no body of its own is an area: the physics world tests it
    // against the broad phase itself, and most shapes are then wholly inside or wholly outside
    // without a distance query (the boundary of a field holds every block on it).
    if (!isTrigger || gameObject().body2D()) return false;
    const Transform& t = gameObject().transform();
    if (!Unturned(t) && ZAngleDeg(t) != 0.0f) return false;
    const Vector3 s3 = t.lossyScale();
    Vector2 centre, half;
    if (!AreaBox({s3.x, s3.y}, centre, half)) return false;
    if (builtOn_ || !fixtures_.empty()) DestroyFixture();
    if (staticBody_) DropStaticBody();
    const Vector3 p = t.position();
    area_ = true;
    areaCentre_ = {p.x + centre.x, p.y + centre.y};
    areaHalf_ = half;
    builtLayer_ = gameObject().layer();
    return true;
}

void Collider2D::Sync() {
    GameObject& o = gameObject();
    area_ = false;
    if (!enabled() || !Shown(o)) {
        DestroyFixture();
        DropGlideShapes();
        return;
    }
    Rigidbody2D* rb = o.body2D();
    if (!rb && SyncArea()) {
        if (builtGlide_ || !glideShapes_.empty()) DropGlideShapes();
        return;
    }
    b2Body* target = nullptr;
    if (rb && rb->hasStarted()) {
        // A solid shape is Box2D's to solve.
        if (rb->gliding_ && !isTrigger) rb->EnsureBody();
        rb->EnsureSimulated();
        target = rb->body_;
        if (staticBody_) DropStaticBody();
        if (rb->gliding_) {
            SyncGlide(*rb);
            return;
        }
    }
    DropGlideShapes();
    if (!target) {
        const Vector3 p = gameObject().transform().position();
        const float angle = Unturned(gameObject().transform()) ? 0.0f : ZAngleDeg(gameObject().transform());
        if (!staticBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = {p.x, p.y};
            def.angle = angle * kDeg2Rad;
            staticBody_ = physics_->world().CreateBody(&def);
            staticPos_ = {p.x, p.y};
            staticAngle_ = angle;
        } else if (staticPos_.x != p.x || staticPos_.y != p.y || staticAngle_ != angle) {
            staticBody_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
            staticPos_ = {p.x, p.y};
            staticAngle_ = angle;
        }
        target = staticBody_;
    }
    const Vector3 s3 = gameObject().transform().lossyScale();
    const Vector2 scale{s3.x, s3.y};
    if (builtLayer_ != o.layer()) ApplyLayer();
    if (dirty_ || builtOn_ != target || !(scale == builtScale_)) {
        DestroyFixture();
        buildTarget_ = target;
        BuildShape(scale);
        builtOn_ = target;
        builtScale_ = scale;
        dirty_ = false;
        if (Rigidbody2D* rb = attachedRigidbody(); rb && rb->body_ == target) rb->ApplyMass();
    }
}

bool Collider2D::StandsAsBuilt() const {
    if (dirty_ || staticBody_ || !enabled()) return false;
    const GameObject& o = gameObject();
    const Rigidbody2D* rb = o.body2D();
    if (!rb || !rb->hasStarted() || builtLayer_ != o.layer()) return false;
    if (rb->gliding_) {
        // On its gliding body, with no fixture left (SyncGlide's own test).
        if (builtGlide_ != rb || !isTrigger || builtOn_ || !fixtures_.empty()) return false;
    } else {
        // On its Box2D body, with no gliding shape left.
        if (!rb->body_ || builtOn_ != rb->body_ || builtGlide_ || !glideShapes_.empty()) return false;
    }
    if (!Shown(o)) return false;
    const Transform& t = o.transform();
    if (t.parent()) {
        const Vector3 s3 = t.lossyScale();
        return Vector2{s3.x, s3.y} == builtScale_;
    }
    // The object's own scale, read without composing one (most bodies have no parent).
    const Vector3 s = t.localScale();
    return s.x == builtScale_.x && s.y == builtScale_.y;
}

void Collider2D::SyncGlide(Rigidbody2D& body) {
    if (builtOn_ || !fixtures_.empty()) DestroyFixture();
    const Vector3 s3 = gameObject().transform().lossyScale();
    const Vector2 scale{s3.x, s3.y};
    if (builtLayer_ != gameObject().layer()) ApplyLayer();
    if (!dirty_ && builtGlide_ == &body && scale == builtScale_) return;
    DropGlideShapes();
    buildTarget_ = nullptr;
    BuildShape(scale);
    builtGlide_ = &body;
    body.glideColliders_.push_back(this);
    builtScale_ = scale;
    dirty_ = false;
    body.ResetGlideMass();
}

void Collider2D::ApplyLayer() {
    builtLayer_ = attached() ? gameObject().layer() : 0;
    if (!physics_) return;
    b2Filter filter;
    filter.categoryBits = static_cast<uint16_t>(1u << builtLayer_);
    filter.maskBits = physics_->LayerMask(builtLayer_);
    for (b2Fixture* f : fixtures_) f->SetFilterData(filter);
}

void Collider2D::AddFixture(b2FixtureDef& fd) {
    if (!buildTarget_) {
        GlideShape g;
        if (fd.shape->GetType() == b2Shape::e_circle) {
            g.isCircle = true;
            g.circle = *static_cast<const b2CircleShape*>(fd.shape);
            g.lower = g.upper = g.circle.m_p;
            g.radius = g.circle.m_radius;
        } else {
            g.polygon = *static_cast<const b2PolygonShape*>(fd.shape);
            g.lower = g.upper = g.polygon.m_vertices[0];
            for (int i = 1; i < g.polygon.m_count; ++i) {
                g.lower = b2Min(g.lower, g.polygon.m_vertices[i]);
                g.upper = b2Max(g.upper, g.polygon.m_vertices[i]);
            }
            g.radius = g.polygon.m_radius;
            g.isBox = g.polygon.m_count == 4;
            for (int i = 0; i < g.polygon.m_count; ++i) {
                const b2Vec2 v = g.polygon.m_vertices[i];
                g.isBox = g.isBox && (v.x == g.lower.x || v.x == g.upper.x) && (v.y == g.lower.y || v.y == g.upper.y);
            }
        }
        g.stamp = physics_->NextGlideStamp();
        glideShapes_.push_back(g);
        return;
    }
    b2Body& body = *buildTarget_;
    fd.isSensor = isTrigger;
    fd.density = 1.0f;
    fd.filter.categoryBits = static_cast<uint16_t>(1u << builtLayer_);
    fd.filter.maskBits = physics_->LayerMask(builtLayer_);
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixtures_.push_back(body.CreateFixture(&fd));
}

void Collider2D::AddPolygon(const std::vector<Vector2>& pts) {
    // Box2D needs a convex polygon of 3 to 8 points that are not too close together; anything
    // else is split into a fan of triangles, and slivers are dropped rather than guessed at.
    auto addConvex = [&](const b2Vec2* v, int n) {
        double area = 0;
        for (int i = 0; i < n; ++i) {
            const b2Vec2& a = v[i];
            const b2Vec2& b = v[(i + 1) % n];
            area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        if (std::abs(area) * 0.5 < 1e-4) return;
        b2PolygonShape shape;
        shape.Set(v, n);
        b2FixtureDef fd;
        fd.shape = &shape;
        AddFixture(fd);
    };
    const int n = static_cast<int>(pts.size());
    if (n < 3) return;
    std::vector<b2Vec2> v(pts.size());
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = V(pts[static_cast<size_t>(i)]);
    bool convex = n <= b2_maxPolygonVertices;
    if (convex) {
        int sign = 0;
        for (int i = 0; i < n && convex; ++i) {
            const b2Vec2 e1 = v[static_cast<size_t>((i + 1) % n)] - v[static_cast<size_t>(i)];
            const b2Vec2 e2 = v[static_cast<size_t>((i + 2) % n)] - v[static_cast<size_t>((i + 1) % n)];
            const float cross = b2Cross(e1, e2);
            const int s = cross > 1e-7f ? 1 : cross < -1e-7f ? -1 : 0;
            if (s != 0 && sign != 0 && s != sign) convex = false;
            if (s != 0) sign = s;
        }
    }
    if (convex) {
        addConvex(v.data(), n);
        return;
    }
    for (int i = 1; i + 1 < n; ++i) {
        const b2Vec2 tri[3] = {v[0], v[static_cast<size_t>(i)], v[static_cast<size_t>(i + 1)]};
        addConvex(tri, 3);
    }
}

}  // namespace engine
