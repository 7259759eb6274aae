// Engine benchmarks.
//   FixedStep/Engine     one physics step of a scene with 60 falling trigger blocks, two figures and
//                        a field area, through the engine (FixedUpdate, sync, the step, the trigger
//                        diff and its callbacks); blocks and figures glide
//   FixedStep/EngineOnSolver the same with every body kept on Box2D's solver (allowGlide off), as
//                        the engine ran them before bodies glided
//   FixedStep/BareBox2D  the same bodies and shapes on Box2D alone, answering the same question: the
//                        field area tested as the engine tests one (one query of the broad phase, then
//                        the shapes not wholly inside it), the other touching pairs read from the
//                        contact list
//   Instantiate39        copies of 39 block templates made and removed again, as one level spawns
// Counter "pairs": overlapping pairs after a step, the same on every side. The program prints the
// engine-to-Box2D ratios after the table (of the medians with --benchmark_repetitions).

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>

#include "EngineSteps.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

constexpr int kBlocks = 60;
constexpr float kFall = 7.0f;

/// Sends a block that has left the bottom back to the top, keeping the field full.
class Wrap : public ComponentOf<Wrap> {
public:
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody2D>();
        if (body->position().y < -5.0f) body->setPosition({body->position().x, body->position().y + 80.0f});
    }
};

/// Counts contacts, as a figure's contact handler would look at each one.
class Touches : public ComponentOf<Touches> {
public:
    long seen = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++seen; }
    void OnTriggerStay2D(Collider2D&) override { ++seen; }
};

float BlockX(int i) { return 0.5f + static_cast<float>(i % 10); }
float BlockY(int i) { return 2.0f + static_cast<float>(i / 10) * 12.0f + static_cast<float>(i % 3); }

void BuildStepScene(Scene& s, bool onSolver) {
    s.physics2D().setGravity({20, 0});
    GameObject& field = s.CreateObject("Boundary");
    field.transform().setPosition({5, 30, 0});
    field.AddComponent<BoxCollider2D>().size = {12, 80};
    for (auto [name, g, x] : {std::tuple{"Angel", 1.0f, 9.0f}, std::tuple{"Demon", -1.0f, 1.0f}}) {
        GameObject& f = s.CreateObject(name);
        f.transform().setPosition({x, 3.5f, 0});
        auto& b = f.AddComponent<Rigidbody2D>();
        b.allowGlide = !onSolver;
        b.setGravityScale(g);
        b.setConstraints(RigidbodyConstraints2D::FreezeRotation | RigidbodyConstraints2D::FreezePositionY);
        f.AddComponent<CircleCollider2D>().radius = 0.4f;
        f.AddComponent<Touches>();
    }
    for (int i = 0; i < kBlocks; ++i) {
        GameObject& o = s.CreateObject("Block");
        o.transform().setPosition({BlockX(i), BlockY(i), -1});
        auto& b = o.AddComponent<Rigidbody2D>();
        b.allowGlide = !onSolver;
        b.setGravityScale(0);
        b.setVelocity({0, -kFall});
        o.AddComponent<BoxCollider2D>().size = {0.8f, 0.6f};
        o.AddComponent<Renderer>();
        o.AddComponent<Wrap>();
    }
}

void FixedStepEngine(benchmark::State& state, bool onSolver) {
    Log::SetConsole(false);
    HeadlessRunner runner;
    runner.engine().RegisterScene("Step", [onSolver](Scene& s) { BuildStepScene(s, onSolver); });
    runner.Load("Step");
    runner.Seconds(1.0);  // every body made and moving
    Scene& scene = runner.scene();
    Time& time = runner.services().time;
    double pairs = 0;
    for (auto _ : state) {
        enginetest::FixedStep(scene, time);
        pairs += static_cast<double>(scene.physics2D().overlapCount());
    }
    state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
}
void BM_FixedStepEngine(benchmark::State& state) { FixedStepEngine(state, false); }
BENCHMARK(BM_FixedStepEngine)->Name("FixedStep/Engine");
void BM_FixedStepEngineOnSolver(benchmark::State& state) { FixedStepEngine(state, true); }
BENCHMARK(BM_FixedStepEngineOnSolver)->Name("FixedStep/EngineOnSolver");

/// The engine's test of a still box area, on Box2D alone: shapes on dynamic bodies found by the
/// broad phase, taken at once when their box is inside the area, otherwise tested shape to shape.
class AreaPairs : public b2QueryCallback {
public:
    AreaPairs(b2Vec2 lower, b2Vec2 upper, std::vector<std::pair<b2Fixture*, b2Fixture*>>& out)
        : lower_(lower), upper_(upper), out_(out) {
        box_.SetAsBox(0.5f * (upper.x - lower.x), 0.5f * (upper.y - lower.y), 0.5f * (lower + upper), 0.0f);
    }
    bool ReportFixture(b2Fixture* f) override {
        if (f->GetBody()->GetType() != b2_dynamicBody) return true;
        const b2AABB& a = f->GetAABB(0);
        const bool inside = a.lowerBound.x >= lower_.x && a.lowerBound.y >= lower_.y && a.upperBound.x <= upper_.x &&
                            a.upperBound.y <= upper_.y;
        b2Transform identity;
        identity.SetIdentity();
        if (inside || b2TestOverlap(&box_, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) {
            out_.push_back({nullptr, f});
        }
        return true;
    }

private:
    b2Vec2 lower_, upper_;
    b2PolygonShape box_;
    std::vector<std::pair<b2Fixture*, b2Fixture*>>& out_;
};

void BM_FixedStepBareBox2D(benchmark::State& state) {
    b2World world({20, 0});
    auto addBody = [&](b2BodyType type, b2Vec2 at, float gravity, const b2Shape& shape) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        def.gravityScale = gravity;
        def.allowSleep = false;
        def.fixedRotation = true;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = true;
        fd.density = 1;
        body->CreateFixture(&fd);
        return body;
    };
    const b2Vec2 areaLower{5 - 6, 30 - 40}, areaUpper{5 + 6, 30 + 40};
    b2CircleShape figure;
    figure.m_radius = 0.4f;
    b2Body* figures[2] = {addBody(b2_dynamicBody, {9, 3.5f}, 1, figure), addBody(b2_dynamicBody, {1, 3.5f}, -1, figure)};
    b2PolygonShape block;
    block.SetAsBox(0.4f, 0.3f);
    std::vector<b2Body*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        b2Body* b = addBody(b2_dynamicBody, {BlockX(i), BlockY(i)}, 0, block);
        b->SetLinearVelocity({0, -kFall});
        blocks.push_back(b);
    }
    std::vector<std::pair<b2Fixture*, b2Fixture*>> pairs;
    auto step = [&] {
        pairs.clear();
        AreaPairs query(areaLower, areaUpper, pairs);
        world.QueryAABB(&query, b2AABB{areaLower, areaUpper});
        world.Step(0.02f, 8, 3);
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
            if (c->IsTouching()) pairs.push_back({c->GetFixtureA(), c->GetFixtureB()});
        }
        for (b2Body* b : blocks) {
            if (b->GetPosition().y < -5.0f) b->SetTransform({b->GetPosition().x, b->GetPosition().y + 80.0f}, 0);
        }
        for (b2Body* f : figures) f->SetLinearVelocity({f->GetLinearVelocity().x, 0});
    };
    for (int i = 0; i < 50; ++i) step();
    double total = 0;
    for (auto _ : state) {
        step();
        total += static_cast<double>(pairs.size());
    }
    state.counters["pairs"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FixedStepBareBox2D)->Name("FixedStep/BareBox2D");

void BuildTemplates(Scene& s) {
    GameObject& t = s.CreateTemplate("PlatformGrass");
    t.setTag("Grass");
    auto& b = t.AddComponent<Rigidbody2D>();
    b.setGravityScale(0);
    t.AddComponent<Outline>().points = {{-1, -2}, {-1, 2}, {1, 2}, {1, -2}};
    t.AddComponent<OutlineCollider2D>();
    auto& r = t.AddComponent<Renderer>();
    r.shape = Shape::Outline;
    t.AddComponent<Wrap>();
    GameObject& child = s.CreateObject("Grass", &t);
    child.AddComponent<Renderer>();
}

void BM_Instantiate39(benchmark::State& state) {
    Log::SetConsole(false);
    HeadlessRunner runner;
    runner.engine().RegisterScene("Spawn", BuildTemplates);
    runner.Load("Spawn");
    Scene& scene = runner.scene();
    const GameObject& original = *scene.objects().front();
    for (auto _ : state) {
        for (int i = 0; i < 39; ++i) {
            GameObject& o = scene.Instantiate(original, {BlockX(i), 20.0f + i, -1}, Quaternion::identity());
            scene.Destroy(o);
        }
        enginetest::EndOfFrame(scene);
    }
    state.SetItemsProcessed(state.iterations() * 39);
}
BENCHMARK(BM_Instantiate39)->Name("Instantiate39");

/// Keeps the mean time of each run so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            // With repetitions, the median stands for the benchmark.
            std::string name = r.benchmark_name();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name != "median") continue;
                name.resize(name.size() - std::string("_median").size());
            }
            ns[name] = r.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto b = reporter.ns.find("FixedStep/BareBox2D");
    for (const char* name : {"FixedStep/Engine", "FixedStep/EngineOnSolver"}) {
        const auto e = reporter.ns.find(name);
        if (e != reporter.ns.end() && b != reporter.ns.end() && b->second > 0) {
            std::printf("%s step / bare Box2D step (CPU time) = %.2f\n", name, e->second / b->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
