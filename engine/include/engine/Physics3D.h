#pragma once
// The least 3D physics the game needs: bodies that move at their velocity and box and sphere
// trigger shapes with enter and exit callbacks. A pair is tested only when at least one side
// has a Rigidbody3D. Pairs are compared after each step in creation order, like the 2D world.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Scene;
class Collider3D;
class Physics3D;

class Rigidbody3D : public ComponentOf<Rigidbody3D> {
public:
    Vector3 velocity{};
    bool useGravity = false;
    /// Drawn between its last two steps, as a Rigidbody2D (see Transform.h).
    bool interpolate = true;
    void Awake() override;
    void OnDestroy() override;
    ~Rigidbody3D() override;

private:
    Physics3D* physics_ = nullptr;
};

class Physics3D {
public:
    // Out of line: the members' destructors need `Live`, which is complete only below.
    explicit Physics3D(Scene& scene);
    ~Physics3D();
    Vector3 gravity{0, -9.81f, 0};
    /// Moves the bodies by their velocity over `dt` and sends trigger callbacks.
    void Step(float dt);

    void Register(Collider3D* c);
    void Unregister(Collider3D* c);
    void Register(Rigidbody3D* b);
    void Unregister(Rigidbody3D* b);
    uint64_t NextSerial() { return ++serial_; }

private:
    // Raw pointers are safe here: a collider that goes away drops its pairs in Unregister.
    struct Pair {
        uint64_t a, b;
        Collider3D* ca;
        Collider3D* cb;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
    };
    [[maybe_unused]] Scene* scene_;
    struct Live;
    std::vector<Collider3D*> colliders_;
    std::vector<Live> live_;
    std::vector<Rigidbody3D*> bodies_;
    std::vector<Pair> overlaps_;
    std::vector<Pair> current_;
    uint64_t serial_ = 0;
};

class Collider3D : public Component {
public:
    Collider3D() = default;
    Collider3D(const Collider3D& o) : Component(o), isTrigger(o.isTrigger), center(o.center) {}
    ~Collider3D() override;
    bool isTrigger = true;
    Vector3 center{};
    uint64_t serial() const { return serial_; }
    Rigidbody3D* attachedRigidbody() const;

    void Awake() override;
    void OnDestroy() override;

    /// World-space oriented box (spheres report their bounding cube) for overlap tests.
    struct Shape {
        bool sphere = false;
        Vector3 center;
        Vector3 halfExtents;
        float radius = 0.0f;
        Quaternion rotation;
    };
    virtual Shape WorldShape() const = 0;

private:
    friend class Physics3D;
    Physics3D* physics_ = nullptr;
    uint64_t serial_ = 0;
};

class BoxCollider3D : public ComponentOf<BoxCollider3D, Collider3D> {
public:
    Vector3 size{1, 1, 1};
    Shape WorldShape() const override;
};

class SphereCollider3D : public ComponentOf<SphereCollider3D, Collider3D> {
public:
    float radius = 0.5f;
    Shape WorldShape() const override;
};

struct Physics3D::Live {
    Collider3D* collider;
    Collider3D::Shape shape;
    bool hasBody;
};

/// True when the two world shapes overlap (separating-axis test for boxes).
bool Overlaps(const Collider3D::Shape& a, const Collider3D::Shape& b);

}  // namespace engine
