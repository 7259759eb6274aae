#include "DemoScene.h"

#include <string>

#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/UI.h"

namespace twinfall {

using namespace engine;

namespace {

/// Counts the bodies that enter its area and shows the count on a label.
class DemoCounter : public ComponentOf<DemoCounter> {
public:
    Ref<Text> label;
    int entered = 0;
    int inside = 0;

    void OnTriggerEnter2D(Collider2D&) override {
        ++entered;
        ++inside;
        Show();
    }
    void OnTriggerExit2D(Collider2D&) override {
        --inside;
        Show();
    }

private:
    void Show() {
        if (Text* t = label.get()) t->text = "entered " + std::to_string(entered) + ", inside " + std::to_string(inside);
    }
};

/// Sends a falling body back to the top when it leaves the field.
class DemoWrap : public ComponentOf<DemoWrap> {
public:
    void OnTriggerExit2D(Collider2D& other) override {
        auto* body = other.GetComponent<Rigidbody2D>();
        if (!body) return;
        body->setPosition({body->position().x, 17.0f});
    }
};

/// Ticks once a second of scaled time and shows the count.
class DemoClock : public ComponentOf<DemoClock> {
public:
    Ref<Text> label;
    void Start() override { StartCoroutine(Tick()); }

private:
    Routine Tick() {
        for (int seconds = 0;; ++seconds) {
            if (Text* t = label.get()) t->text = std::to_string(seconds) + " s";
            co_await WaitForSeconds(1.0f);
        }
    }
};

/// Launches its body downwards at the start of its first frame.
class DemoFaller : public ComponentOf<DemoFaller> {
public:
    float speed = 3.0f;
    void Start() override {
        if (auto* body = GetComponent<Rigidbody2D>()) body->setVelocity({0.0f, -speed});
    }
};

}  // namespace

void BuildDemoScene(Scene& scene) {
    scene.physics2D().setGravity({0, 0});

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.transform().setPosition({5, 8.9f, -10});
    cameraObject.AddComponent<Camera>();

    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto makeLabel = [&](const std::string& name, Vector2 pos) -> Text& {
        GameObject& o = scene.CreateObject(name, &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 1.0f};
        rt.anchoredPosition = pos;
        rt.sizeDelta = {900, 90};
        return o.AddComponent<Text>();
    };
    Text& counterLabel = makeLabel("ContactLabel", {0, -120});
    Text& clockLabel = makeLabel("ClockLabel", {0, -220});

    // A static area in the middle of the field counts what passes through it.
    GameObject& area = scene.CreateObject("Area");
    area.transform().setPosition({5, 8, 0});
    area.AddComponent<BoxCollider2D>().size = {10, 2};
    auto& areaLook = area.AddComponent<Renderer>();
    areaLook.shape = Shape::Box;
    areaLook.material.color = {0.3f, 0.5f, 1.0f, 0.4f};
    area.transform().setLocalScale({1, 1, 1});
    area.AddComponent<DemoCounter>().label = counterLabel.ref<Text>();

    // The field: bodies leaving it come back at the top.
    GameObject& field = scene.CreateObject("Field");
    field.transform().setPosition({5, 9, 0});
    field.AddComponent<BoxCollider2D>().size = {12, 20};
    field.AddComponent<DemoWrap>();

    GameObject& clock = scene.CreateObject("Clock");
    clock.AddComponent<DemoClock>().label = clockLabel.ref<Text>();

    GameObject& faller = scene.CreateTemplate("Faller");
    auto& body = faller.AddComponent<Rigidbody2D>();
    body.setGravityScale(0);
    faller.AddComponent<CircleCollider2D>().radius = 0.4f;
    auto& look = faller.AddComponent<Renderer>();
    look.shape = Shape::Circle;
    look.material.color = {1.0f, 0.85f, 0.4f, 1};
    faller.transform().setLocalScale({0.8f, 0.8f, 1});
    faller.AddComponent<DemoFaller>();
    for (int i = 0; i < 8; ++i) {
        GameObject& f = scene.Instantiate(faller, {0.8f + i * 1.2f, 12.0f + i * 0.6f, 0}, Quaternion::identity());
        f.GetComponent<DemoFaller>()->speed = 2.0f + 0.5f * static_cast<float>(i);
    }
    Log::Info("Demo scene ready");
}

}  // namespace twinfall
