#pragma once
// 2D physics on Box2D. World units are about a metre. Every collider of this game is a trigger,
// but solid colliders work too. Trigger enter, stay and exit come from comparing the set of
// overlapping collider pairs after each step with the set before it, sorted by the colliders'
// creation order, so callbacks arrive in the same order on every run. A collider that is
// destroyed while overlapping ends its pairs silently; one that is hidden sends exit to the other side.
//
// A dynamic body whose shapes are all triggers and that does not spin glides: nothing can push it
// but gravity and the forces it is given, so the engine moves it as Box2D would, step for step to
// the last bit, and tests its shapes against the rest itself. The blocks and figures of a field
// then cost a few multiplications each instead of a place in Box2D's solver and broad phase. A
// gliding body keeps the turn it is given (a turned block stays turned, as a body that does not
// spin does on Box2D); asking it to spin or to collide solidly hands it to Box2D from then on.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class b2World;
class b2Body;
class b2Fixture;
struct b2FixtureDef;

namespace engine {

class Scene;
class Collider2D;
class Rigidbody2D;
struct GlideShape;

enum class BodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

/// Freeze flags of a Rigidbody2D, combined with |.
struct RigidbodyConstraints2D {
    static constexpr unsigned None = 0;
    static constexpr unsigned FreezePositionX = 1;
    static constexpr unsigned FreezePositionY = 2;
    static constexpr unsigned FreezeRotation = 4;
    static constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY;
    static constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
};

/// The scene's 2D world.
class Physics2D {
public:
    explicit Physics2D(Scene& scene);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    Vector2 gravity() const;
    void setGravity(Vector2 g);

    /// One step of `dt` seconds: bodies synced, the world stepped, trigger callbacks sent.
    void Step(float dt);

    /// Collision layers (GameObject::layer): shapes on two layers that ignore each other never
    /// overlap, so they cost nothing and send no callbacks. Every pair of layers meets by default.
    static constexpr int kLayerCount = 16;
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    Scene& scene() const { return *scene_; }

    // Engine side.
    /// The layers a shape on `layer` meets, as a bit set.
    uint16_t LayerMask(int layer) const { return masks_[static_cast<size_t>(layer)]; }
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void Register(Rigidbody2D* b);
    void Unregister(Rigidbody2D* b);
    uint64_t NextSerial() { return ++serial_; }
    uint64_t NextGlideStamp() { return ++glideStamp_; }
    /// Number of overlapping pairs after the last step.
    size_t overlapCount() const { return overlaps_.size(); }
    struct AreaPair {
        Collider2D* area;
        Collider2D* other;
    };

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    /// The Box2D world the bodies and fixtures of this scene are made in (world units).
    b2World& world() { return *world_; }
    // Raw pointers are safe here: a collider that goes away drops its pairs in Unregister, and
    // nothing is destroyed while callbacks run.
    struct Pair {
        uint64_t key;  // the serials, the smaller one (ca's) in the upper half: they stay below 2^32
        Collider2D* ca;
        Collider2D* cb;
        bool operator<(const Pair& o) const { return key < o.key; }
        bool operator==(const Pair& o) const { return key == o.key; }
        bool Has(uint64_t serial) const { return key >> 32 == serial || (key & 0xFFFFFFFFu) == serial; }
    };
    /// The pair of two colliders, the one made first first.
    static Pair PairOf(Collider2D* a, Collider2D* b);
    /// Numbers the colliders 1, 2, ... again in the same order, when the serials run out of 32 bits.
    void Renumber();
    void SyncBeforeStep();
    void SyncBodiesBeforeStep();
    void SyncCollidersBeforeStep();
    void SyncAfterStep();
    /// The pairs the engine finds itself, before the step: gliding shapes with everything, areas
    /// with the shapes on dynamic bodies.
    void CollectPairsBeforeStep();
    void AddArea(Collider2D& area);
    /// The first kMarkedAreas areas of a step mark the colliders they meet (Collider2D's
    /// areaMarks_, a bit each), which gives their pairs in order without sorting them; the pairs of
    /// any further ones go to areaPairs_.
    static constexpr size_t kMarkedAreas = 64;
    /// Area `i` of this step meets `other`.
    void MarkArea(size_t i, Collider2D& other);
    /// This step's areas against the shapes on Box2D bodies, through Box2D's broad phase.
    void MeetSolverShapes();
    void Glide(float dt);
    void CollectOverlaps(std::vector<Pair>& out);
    void Dispatch();
    /// A gliding shape in the sweep before the step.
    struct Placed {
        Collider2D* collider;
        const GlideShape* shape;
        const Rigidbody2D* body;
    };
    /// A box in the sweep: a gliding shape, an area or a fixture on a Box2D body.
    struct Entry {
        enum Kind : uint8_t { kGlide, kArea, kFixture };
        float lx, ly, ux, uy;
        uint16_t category, mask;
        Kind kind;
        uint32_t ref;  // into placed_, areas_ or solverFixtures_
    };
    Scene* scene_;
    std::unique_ptr<b2World> world_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Pair> overlaps_;
    std::vector<Pair> current_;
    std::vector<Pair> merged_;  // scratch for CollectOverlaps
    std::vector<AreaPair> areaPairs_;  // found before the step, merged after it
    std::vector<Placed> placed_;
    std::vector<Entry> entries_, sorted_;
    std::vector<uint64_t> order_;  // lower edges and places, for sorting
    struct Area;
    std::vector<Area> areas_;  // the first areaCount_ are this step's
    size_t areaCount_ = 0;
    std::vector<b2Fixture*> solverFixtures_;
    bool glideShapesMaybe_ = false;  // after the colliders' sync: some collider may carry gliding shapes
    bool glidingMaybe_ = false;      // after the bodies' sync: some body may glide
    uint64_t serial_ = 0;
    uint64_t glideStamp_ = 0;
    std::array<uint16_t, kLayerCount> masks_;
};

class Rigidbody2D : public ComponentOf<Rigidbody2D> {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    BodyType2D bodyType() const { return settings_.type; }
    void setBodyType(BodyType2D t);
    Vector2 velocity() const;
    void setVelocity(Vector2 v);
    float angularVelocity() const;
    void setAngularVelocity(float degPerSecond);
    Vector2 position() const {
        // Read straight from the Box2D body while it is on the solver (bodies are read every step).
        if (bodyPosition_) {
            Vector2 p;
            std::memcpy(&p, bodyPosition_, sizeof p);
            return p;
        }
        return PositionOffSolver();
    }
    void setPosition(Vector2 p);
    /// Degrees about z.
    float rotation() const;
    float gravityScale() const;
    void setGravityScale(float g);
    unsigned constraints() const { return settings_.constraints; }
    void setConstraints(unsigned c);
    /// Kilograms; by default the colliders' area at density 1.
    float mass() const;
    void setMass(float m);
    float linearDamping() const { return settings_.linearDamping; }
    void setLinearDamping(float d);
    /// Force: applied over the next step (dv = F dt / m). Impulse: dv = F / m at once.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    /// Drawn between its last two physics steps (on by default; see Transform.h). Off: drawn
    /// where the last step left it. Only the picture depends on it, never the simulation.
    bool interpolate = true;
    /// May glide (see the note at the top); off: always solved by Box2D, to the same result.
    bool allowGlide = true;

    /// Moved by the engine rather than solved by Box2D (see the note at the top).
    bool gliding() const { return gliding_; }

    // Engine side.
    /// The Box2D body, or nullptr while the body glides or is not made yet.
    b2Body* body() const { return body_; }
    /// In the simulation, gliding or on Box2D.
    bool simulated() const { return body_ || gliding_; }
    /// Makes the body, gliding if it can; false if it cannot be made yet (a template, no world).
    bool EnsureSimulated() { return body_ || gliding_ || MakeSimulated(); }
    /// Makes the Box2D body, handing a gliding body over to Box2D.
    b2Body* EnsureBody();
    void DestroyBody();
    void Awake() override;
    void OnDestroy() override;
    /// Writes the step's pose back to the object; `step` is Time::fixedStepCount().
    void AfterStep(long step);
    void BeforeStep();
    /// Moves the body to the object's world position and turn about z; `moved`: the position
    /// changed, a jump that is drawn at once.
    void SyncFromTransform(bool moved);

private:
    friend class Physics2D;
    friend class Collider2D;
    struct Settings {
        BodyType2D type = BodyType2D::Dynamic;
        Vector2 velocity{};
        float angularVelocity = 0.0f;
        float gravityScale = 1.0f;
        unsigned constraints = RigidbodyConstraints2D::None;
        float mass = -1.0f;  // < 0: from the colliders
        float linearDamping = 0.0f;
    } settings_;
    void ApplyMass();
    /// position() of a body that is not on Box2D's solver.
    Vector2 PositionOffSolver() const;
    /// Zeroes the velocity (gliding or on Box2D) along the axes its constraints freeze.
    void ZeroFrozenVelocity();
    bool CanGlide() const;
    bool MakeSimulated();
    /// Every collider on the object is a circle about its origin: a turn moves none of its shapes.
    bool RoundOnly() const;
    /// Mass and centre from the gliding shapes of its colliders, as Box2D sums a body's fixtures.
    void ResetGlideMass(bool withSetMass = true);
    /// Turns the gliding body to `radians` about z, keeping the turn as Box2D keeps a body's.
    void SetGlideAngle(float radians);
    /// The centre of mass with the origin at `p` (world units), and the origin with the centre at `c`.
    Vector2 GlideCentreAt(Vector2 p) const;
    Vector2 GlideOriginFrom(Vector2 c) const;
    Physics2D* physics_ = nullptr;
    b2Body* body_ = nullptr;
    const void* bodyPosition_ = nullptr;  // the b2Vec2 body_ keeps its position in, while body_ lives
    bool gliding_ = false;
    bool glideEnabled_ = false;
    bool onSolver_ = false;  // once handed to Box2D, it stays there
    // What every step reads and writes, beside the fields above (in the same cache lines).
    float angleBeforeStep_ = 0.0f;  // radians
    // The pose after the last step, or where the body was put since; what the next step's drawing
    // starts from.
    Vector2 stepPosition_{};
    float stepAngle_ = 0.0f;  // radians
    Vector2 frozenPosition_{};
    // A gliding body's state kept as Box2D keeps a body's: the origin, the centre of mass (which
    // is what moves) and its place in the body, and the velocity.
    Vector2 glidePosition_{};
    Vector2 glideCentre_{};
    Vector2 glideLocalCentre_{};
    Vector2 glideVelocity_{};
    Vector2 glideForce_{};  // summed until the next step
    float glideAngle_ = 0.0f;  // radians
    // Turned by glideAngle_ (a turn that moves its shapes), by this sine and cosine.
    bool glideTurned_ = false;
    float glideSin_ = 0.0f;
    float glideCos_ = 1.0f;
    float glideMass_ = 0.0f;
    float glideInvMass_ = 0.0f;
    std::vector<Collider2D*> glideColliders_;  // the colliders whose gliding shapes it carries
};

class Collider2D : public Component {
public:
    using ComponentTypeOwner = Collider2D;
    static constexpr ComponentType kComponentType{&Component::kComponentType};
    Collider2D();
    Collider2D(const Collider2D& o);
    ~Collider2D() override;

    bool isTrigger = true;
    Vector2 offset{};

    /// Rebuilds the fixture on the next step, after a change of shape or scale.
    void MarkDirty() { dirty_ = true; }
    Rigidbody2D* attachedRigidbody() const;
    uint64_t serial() const { return serial_; }

    // Engine side.
    void Awake() override;
    void OnDestroy() override;
    void Sync();
    void DestroyFixture();
    /// Gives the built fixtures the collision filter of the object's layer.
    void ApplyLayer();

protected:
    /// Adds this collider's shape(s) with AddFixture, in the body's frame, scaled by `scale`.
    virtual void BuildShape(Vector2 scale) = 0;
    /// An axis-aligned box shape gives its centre (from the object's origin) and half size.
    virtual bool AreaBox(Vector2, Vector2&, Vector2&) const { return false; }
    /// A circle about the object's origin.
    virtual bool Round() const { return false; }
    void AddPolygon(const std::vector<Vector2>& pts);
    /// Adds a shape as a fixture of the body being built on, with this collider's trigger flag,
    /// layer and identity; or to the collider's gliding shapes when its body glides.
    void AddFixture(b2FixtureDef& fd);

private:
    friend class Physics2D;
    friend class Rigidbody2D;
    // What the sync and the pairs of every step read, first (in the object's first cache lines).
    bool dirty_ = true;
    bool area_ = false;  // tested as an area by Physics2D, with no fixture of its own
    int builtLayer_ = 0;
    Vector2 builtScale_{};
    b2Body* staticBody_ = nullptr;
    b2Body* builtOn_ = nullptr;
    Rigidbody2D* builtGlide_ = nullptr;  // the gliding body its gliding shapes belong to
    uint64_t serial_ = 0;
    uint64_t areaMarks_ = 0;  // the areas of this step that it meets (see Physics2D::MarkArea)
    std::vector<GlideShape> glideShapes_;

protected:
    std::vector<b2Fixture*> fixtures_;

private:
    Physics2D* physics_ = nullptr;
    b2Body* buildTarget_ = nullptr;  // where AddFixture puts shapes; nullptr: the gliding shapes
    void DropGlideShapes();
    void SyncGlide(Rigidbody2D& body);
    /// Its shapes stand as built on its body (gliding, or as fixtures on Box2D's), and Sync
    /// would change nothing.
    bool StandsAsBuilt() const;
    Vector2 staticPos_{};
    float staticAngle_ = 0.0f;
    Vector2 areaCentre_{};
    Vector2 areaHalf_{};
    bool SyncArea();
    void DropStaticBody();
};

class BoxCollider2D : public ComponentOf<BoxCollider2D, Collider2D> {
public:
    Vector2 size{1, 1};

protected:
    void BuildShape(Vector2 scale) override;
    bool AreaBox(Vector2 scale, Vector2& centre, Vector2& half) const override;
};

class CircleCollider2D : public ComponentOf<CircleCollider2D, Collider2D> {
public:
    float radius = 0.5f;

protected:
    void BuildShape(Vector2 scale) override;
    bool Round() const override { return offset.x == 0.0f && offset.y == 0.0f; }
};

/// A convex polygon (split into convex pieces by fan when it has more than eight points).
class PolygonCollider2D : public ComponentOf<PolygonCollider2D, Collider2D> {
public:
    std::vector<Vector2> points;

protected:
    void BuildShape(Vector2 scale) override;
};

/// The editable outline of an object: control points in local units, closed. Its collider
/// (OutlineCollider2D) and its renderer (Shape::Outline) both follow the points.
class Outline : public ComponentOf<Outline> {
public:
    std::vector<Vector2> points;
    int pointCount() const { return static_cast<int>(points.size()); }
    /// Moves control point `index`; the collider on the object rebuilds.
    void SetPosition(int index, Vector2 p);
};

class OutlineCollider2D : public ComponentOf<OutlineCollider2D, Collider2D> {
protected:
    void BuildShape(Vector2 scale) override;
};

}  // namespace engine
