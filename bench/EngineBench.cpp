// Engine benchmarks.
//   FixedStep/Engine   one physics step of a scene with 60 moving trigger blocks, two figures and a
//                      field area, through the engine (FixedUpdate, sync, Box2D, trigger diff)
//   FixedStep/BareBox2D the same bodies stepped by Box2D alone
//   Instantiate39      copies of 39 block templates made and removed again, as one level spawns
// The program prints the engine-to-Box2D ratio after the table.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <string>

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

void BuildStepScene(Scene& s) {
    s.physics2D().setGravity({20, 0});
    GameObject& field = s.CreateObject("Boundary");
    field.transform().setPosition({5, 30, 0});
    field.AddComponent<BoxCollider2D>().size = {12, 80};
    for (auto [name, g, x] : {std::tuple{"Angel", 1.0f, 9.0f}, std::tuple{"Demon", -1.0f, 1.0f}}) {
        GameObject& f = s.CreateObject(name);
        f.transform().setPosition({x, 3.5f, 0});
        auto& b = f.AddComponent<Rigidbody2D>();
        b.setGravityScale(g);
        b.setConstraints(RigidbodyConstraints2D::FreezeRotation | RigidbodyConstraints2D::FreezePositionY);
        f.AddComponent<CircleCollider2D>().radius = 0.4f;
        f.AddComponent<Touches>();
    }
    for (int i = 0; i < kBlocks; ++i) {
        GameObject& o = s.CreateObject("Block");
        o.transform().setPosition({BlockX(i), BlockY(i), -1});
        auto& b = o.AddComponent<Rigidbody2D>();
        b.setGravityScale(0);
        b.setVelocity({0, -kFall});
        o.AddComponent<BoxCollider2D>().size = {0.8f, 0.6f};
        o.AddComponent<Renderer>();
        o.AddComponent<Wrap>();
    }
}

void BM_FixedStepEngine(benchmark::State& state) {
    Log::SetConsole(false);
    HeadlessRunner runner;
    runner.engine().RegisterScene("Step", BuildStepScene);
    runner.Load("Step");
    runner.Seconds(1.0);  // every body made and moving
    Scene& scene = runner.scene();
    Time& time = runner.services().time;
    for (auto _ : state) {
        time.AdvanceFixed();
        time.SetInFixedStep(true);
        scene.FixedStep();
        time.SetInFixedStep(false);
    }
    benchmark::DoNotOptimize(scene.physics2D().overlapCount());
}
BENCHMARK(BM_FixedStepEngine)->Name("FixedStep/Engine");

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
    b2PolygonShape area;
    area.SetAsBox(6, 40);
    addBody(b2_staticBody, {5, 30}, 0, area);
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
    for (int i = 0; i < 50; ++i) world.Step(0.02f, 8, 3);
    for (auto _ : state) {
        world.Step(0.02f, 8, 3);
        for (b2Body* b : blocks) {
            if (b->GetPosition().y < -5.0f) b->SetTransform({b->GetPosition().x, b->GetPosition().y + 80.0f}, 0);
        }
        for (b2Body* f : figures) f->SetLinearVelocity({f->GetLinearVelocity().x, 0});
    }
    benchmark::DoNotOptimize(world.GetContactCount());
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
        scene.EndOfFrame();
    }
    state.SetItemsProcessed(state.iterations() * 39);
}
BENCHMARK(BM_Instantiate39)->Name("Instantiate39");

/// Keeps the mean time of each run so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) ns[r.benchmark_name()] = r.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto e = reporter.ns.find("FixedStep/Engine");
    const auto b = reporter.ns.find("FixedStep/BareBox2D");
    if (e != reporter.ns.end() && b != reporter.ns.end() && b->second > 0) {
        std::printf("engine step / bare Box2D step (CPU time) = %.2f\n", e->second / b->second);
    }
    benchmark::Shutdown();
    return 0;
}
