#include "DemoScene.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Physics2D.h"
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

/// Turns its object about the vertical axis, as a pick-up turns on the field.
class DemoSpin : public ComponentOf<DemoSpin> {
public:
    /// Degrees per second of scaled time.
    float speed = 90.0f;
    void Update() override { transform().Rotate({0, speed * services().time.deltaTime(), 0}); }
};

/// Swings its object from side to side and scrolls its texture, to show both moving.
class DemoSwing : public ComponentOf<DemoSwing> {
public:
    Vector3 centre{};
    /// World units either side of the centre.
    float reach = 2.0f;
    /// Texture units per second.
    Vector2 scroll{0.25f, 0.5f};
    void Start() override { centre = transform().position(); }
    void Update() override {
        const double t = services().time.time();
        transform().setPosition(centre + Vector3{reach * static_cast<float>(std::sin(t * 1.3)), 0, 0});
        if (auto* look = GetComponent<Renderer>()) {
            look->material.mainTextureOffset = {static_cast<float>(std::fmod(scroll.x * t, 1.0)),
                                                static_cast<float>(std::fmod(scroll.y * t, 1.0))};
        }
    }
};

/// The text with a long stroke overlay after every character, as struck-through labels are written.
std::string Struck(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        const bool lastByte = i + 1 == text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80;
        if (lastByte) out += "\u0336";
    }
    return out;
}

Renderer& AddShape(Scene& scene, const std::string& name, Shape shape, Vector3 position, Vector3 scale, Color color,
                   int sortingOrder = 0) {
    GameObject& o = scene.CreateObject(name);
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    auto& look = o.AddComponent<Renderer>();
    look.shape = shape;
    look.material.color = color;
    look.sortingOrder = sortingOrder;
    return look;
}

/// What the back end can draw: a sky gradient through a still background camera, shapes, a
/// moving textured quad, a turning mesh, a label in each of the twelve languages and struck labels.
void BuildDemoShowcase(Scene& scene, GameObject& canvas) {
    GameObject& backCamera = scene.CreateObject("Background Camera");
    backCamera.transform().setPosition({5, 8.9f, -10});
    auto& back = backCamera.AddComponent<Camera>();
    back.isBackground = true;
    back.parallax = 0.0f;
    back.clearColor = {0.01f, 0.01f, 0.04f, 1};

    Renderer& sky = AddShape(scene, "Sky", Shape::Box, {5, 8.9f, 0}, {10.2f, 17.8f, 1}, {0.22f, 0.07f, 0.28f, 1}, -10);
    sky.background = true;
    sky.material.gradient = true;
    sky.material.color2 = {0.02f, 0.03f, 0.13f, 1};

    // A row of flat shapes, each drawn from its outline with smooth edges.
    Renderer& circle =
        AddShape(scene, "Circle", Shape::Circle, {1.1f, 13.6f, 0}, {1.3f, 1.3f, 1}, {1.0f, 0.8f, 0.3f, 1});
    circle.material.gradient = true;
    circle.material.color2 = {1.0f, 1.0f, 0.85f, 1};
    Renderer& ellipse =
        AddShape(scene, "Ellipse", Shape::Ellipse, {3.0f, 13.6f, 0}, {1.7f, 0.9f, 1}, {0.3f, 0.85f, 0.8f, 1});
    ellipse.transform().setEulerAngles({0, 0, 25});
    Renderer& box = AddShape(scene, "Box", Shape::Box, {5.0f, 13.6f, 0}, {1.1f, 1.1f, 1}, {0.9f, 0.25f, 0.3f, 0.85f});
    box.transform().setEulerAngles({0, 0, 30});
    Renderer& star = AddShape(scene, "Star", Shape::Polygon, {7.0f, 13.6f, 0}, {1.5f, 1.5f, 1}, {1.0f, 0.9f, 0.35f, 1});
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? 0.5f : 0.22f;
        const float a = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / 5.0f);
        star.points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    Renderer& arrow =
        AddShape(scene, "Arrow", Shape::Outline, {8.9f, 13.6f, 0}, {1.3f, 1.3f, 1}, {0.45f, 0.9f, 0.4f, 1});
    arrow.gameObject().AddComponent<Outline>().points = {{-0.5f, -0.2f}, {0.05f, -0.2f}, {0.05f, -0.5f}, {0.5f, 0.0f},
                                                         {0.05f, 0.5f},  {0.05f, 0.2f},  {-0.5f, 0.2f}};

    Renderer& glow = AddShape(scene, "Gradient", Shape::Box, {1.6f, 11.2f, 0}, {2.4f, 1.4f, 1}, {1.0f, 0.45f, 0.1f, 1});
    glow.material.gradient = true;
    glow.material.color2 = {0.85f, 0.2f, 0.75f, 1};

    Renderer& tile = AddShape(scene, "Tile", Shape::Quad, {6.0f, 11.2f, 0}, {1.6f, 1.6f, 1}, {0.75f, 0.8f, 1.0f, 1}, 1);
    tile.material.texture = "checker";
    auto& swing = tile.gameObject().AddComponent<DemoSwing>();
    swing.reach = 1.6f;

    Renderer& heart =
        AddShape(scene, "Heart", Shape::Mesh3D, {9.0f, 11.2f, 0}, {1.2f, 1.2f, 1.2f}, {0.95f, 0.2f, 0.3f, 1}, 2);
    heart.mesh = "heart";
    heart.gameObject().AddComponent<DemoSpin>();

    auto label = [&](const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos, Vector2 size,
                     float fontSize) -> Text& {
        GameObject& o = scene.CreateObject(name, &canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = anchor;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        auto& t = o.AddComponent<Text>();
        t.text = text;
        t.fontSize = fontSize;
        return t;
    };
    // Struck through in three scripts: the stroke crosses Latin, Cyrillic and Han glyphs alike.
    const char* struck[3] = {"Level 5", "Уровень", "遊戲結束"};
    for (int i = 0; i < 3; ++i) {
        Text& t = label("Struck" + std::to_string(i), Struck(struck[i]), {0.5f, 1.0f}, {-340.0f + 340.0f * i, -330},
                        {320, 90}, 56);
        t.color = {1.0f, 0.85f, 0.5f, 1};
    }

    // Each language named in itself, on rounded panels.
    const char* languages[12] = {"English", "Français", "Deutsch", "Español", "Português", "Русский",
                                 "Türkçe",  "日本語",   "한국어",  "中文",    "简体中文",  "繁體中文"};
    for (int i = 0; i < 12; ++i) {
        const Vector2 pos{i % 2 == 0 ? -250.0f : 250.0f, 640.0f - 96.0f * static_cast<float>(i / 2)};
        GameObject& panel = scene.CreateObject("LanguagePanel" + std::to_string(i), &canvas);
        auto& rt = panel.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 0.0f};
        rt.anchoredPosition = pos;
        rt.sizeDelta = {460, 80};
        auto& fill = panel.AddComponent<Image>();
        fill.color = {0.1f, 0.12f, 0.3f, 0.75f};
        fill.cornerRadius = 24;
        label("Language" + std::to_string(i), languages[i], {0.5f, 0.0f}, pos, {460, 80}, 50);
    }
}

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
    area.transform().setLocalScale({1, 1, 1});
    // The look is a child scaled like the trigger, so the collider keeps its own size.
    GameObject& areaLook = scene.CreateObject("AreaLook", &area);
    areaLook.transform().setLocalScale({10, 2, 1});
    auto& areaShape = areaLook.AddComponent<Renderer>();
    areaShape.shape = Shape::Box;
    areaShape.material.color = {0.3f, 0.5f, 1.0f, 0.4f};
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
    BuildDemoShowcase(scene, canvas);
    Log::Info("Demo scene ready");
}

}  // namespace twinfall
