// The autopilot's loop, once per frame after the physics steps: notice what has changed (a block
// that came into view, a gem taken, a life lost, the pair away from where the plan put it), plan
// again from the pair's state when it has, and queue the plan's next edge in the frame before the
// step that is to see it. An edge queued in a frame is seen by the first physics step after that
// frame began, so a plan can aim at any step.

#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/GameController.h"
#include "core/Names.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "player/PlayerController.h"
#include "player/PlayerDestroy.h"
#include "screens/AdLifeMenu.h"

namespace twinfall {

using engine::GameObject;
using engine::Vector2;

namespace {

/// Steps a plan covers at least: long enough that a plan is not made again every few steps while
/// the last blocks go by (a block coming into view asks for a new one in any case).
constexpr int kIdleHorizon = 150;

bool Shown(const engine::Ref<GameObject>& o) {
    const GameObject* g = o.get();
    return g && g->activeInHierarchy();
}

}  // namespace

Autopilot& Autopilot::Attach(engine::Scene& scene, const Settings& settings) {
    GameObject& holder = scene.CreateObject("Autopilot");
    Autopilot& pilot = holder.AddComponent<Autopilot>();
    pilot.settings = settings;
    return pilot;
}

Autopilot* Autopilot::Follow(engine::Scene& scene, const Settings& settings) {
    if (Autopilot* pilot = scene.FindObjectOfType<Autopilot>()) return pilot;
    GameObject* holder = scene.FindWithTag(Tag::GameController);
    if (!holder || !holder->GetComponent<GameController>()) return nullptr;
    return &Attach(scene, settings);
}

void Autopilot::Start() {
    // The pointer is the autopilot's: a press left over from the last scene (the click that loaded
    // this one, say) is let go, or the game would take it for a hold.
    if (services().input.GetMouseButton(0)) services().input.QueuePointerUp(services().input.mousePosition());
    FindScene();
}

bool Autopilot::FindScene() {
    GameObject* holder = scene().FindWithTag(Tag::GameController);
    GameController* gc = holder ? holder->GetComponent<GameController>() : nullptr;
    if (!gc || !gc->Angel || !gc->Demon) return false;
    _gameController = gc->ref<GameController>();
    _angel = gc->Angel;
    _demon = gc->Demon;

    PairMotion::Tuning tuning;
    if (auto* movement = holder->GetComponent<PlayerController>()) {
        tuning.speed = movement->Speed;
        tuning.xMin = movement->Boundary.xMin;
        tuning.xMax = movement->Boundary.xMax;
    }
    tuning.gravity = scene().physics2D().gravity().x;
    tuning.dt = services().time.fixedDeltaTime;
    if (auto* body = _angel->GetComponent<engine::Rigidbody2D>()) tuning.mass = body->mass();
    _motion = PairMotion(tuning);

    GameObject& angel = *_angel;
    const engine::Vector3 scale = angel.transform().lossyScale();
    const float s = std::max(std::abs(scale.x), std::abs(scale.y));
    _figures.y = angel.transform().position().y;
    // The outlines' contact skin (the physics' polygon radius) adds to the circle.
    if (auto* circle = angel.GetComponent<engine::CircleCollider2D>()) _figures.radius = circle->radius * s + 0.01f;
    if (auto* box = angel.GetComponent<engine::BoxCollider3D>()) _figures.halfBox = box->size.x * std::abs(scale.x) * 0.5f;
    _figures.margin = settings.margin;

    for (engine::Camera* camera : scene().FindObjectsOfType<engine::Camera>()) {
        if (camera->isBackground) continue;
        _sightTop = camera->transform().position().y + camera->orthographicSize;
        break;
    }
    const engine::ScreenInfo& screen = services().screen;
    _pixel = {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.4f};
    _livesSeen = gc->Lives;
    _wantReplan = true;
    return true;
}

long Autopilot::StepsDone() const {
    const engine::Time& time = services().time;
    return std::lround(time.fixedTime() / static_cast<double>(time.fixedDeltaTime));
}

void Autopilot::Update() {
    // A button click under way, or the pause while the button acts.
    if (_pointer.Clicking(services().input)) return;
    if (!_gameController && !FindScene()) return;
    GameController& gc = *_gameController;
    if (services().time.timeScale <= 0.0f || gc.IsGameOver() || !_angel || !_demon) {
        AnswerScreens();
        return;
    }
    Play();
}

void Autopilot::AnswerScreens() {
    if (!settings.playsOn) return;
    GameController& gc = *_gameController;
    if (gc.IsGameOver()) {
        if (engine::Button* restart = gc.RestartButton.get(); restart && restart->gameObject().activeInHierarchy()) {
            _pointer.ClickButton(restart->gameObject(), services().screen, services().input);
        }
        return;
    }
    auto* overlay = scene().FindObjectOfType<AdLifeMenu>();
    if (!overlay || !Shown(overlay->AdMenuUI)) return;
    if (engine::Button* resume = overlay->AdResumeButton.get()) {
        _pointer.ClickButton(resume->gameObject(), services().screen, services().input);
        // The click is the button's alone: play goes on from the pair as it stands.
        _wantReplan = true;
    }
}

void Autopilot::Play() {
    const long n = StepsDone();
    GameController& gc = *_gameController;
    if (gc.Lives != _livesSeen) {
        _livesSeen = gc.Lives;
        _wantReplan = true;
    }
    if (_field.Changed(scene(), View())) _wantReplan = true;
    const Plan& plan = _pointer.CurrentPlan();
    if (_pointer.PlanBase() >= 0 && !_wantReplan) {
        const long k = n - _pointer.PlanBase();
        auto* ab = _angel->GetComponent<engine::Rigidbody2D>();
        auto* db = _demon->GetComponent<engine::Rigidbody2D>();
        if (k >= static_cast<long>(plan.x.size()) - 2) {
            _wantReplan = true;
        } else if (k >= 0 && ab && db) {
            const bool angelLeads = ab->gravityScale() > 0.0f;
            const float x = (angelLeads ? ab : db)->position().x;
            if (std::abs(x - plan.x[static_cast<size_t>(k)]) > settings.tolerance ||
                plan.parity[static_cast<size_t>(k)] != (angelLeads ? 0 : 1)) {
                _wantReplan = true;
            }
        }
        if (!plan.safe && k >= 5) _wantReplan = true;
    }
    // Plan only once every queued edge has been seen, so the pointer's state is known.
    if (_wantReplan && _pointer.LastQueuedStep() <= n) Replan(n);
    _pointer.Queue(n, _pixel, services().time.unscaledTime(), services().input);
}

void Autopilot::Replan(long n) {
    _wantReplan = false;
    std::vector<Sighting> sightings = _field.Sightings(View());
    float fastest = 0.0f;
    float highest = -std::numeric_limits<float>::max();
    for (const Sighting& s : sightings) {
        fastest = std::max(fastest, -s.vy);
        for (Vector2 q : s.outline) highest = std::max(highest, q.y);
        highest = std::max(highest, s.centre.y + s.radius);
    }
    const float dt = _motion.tuning().dt;
    // With nothing in view the plan is to wait; a block coming into view asks for a new one.
    int horizon = kIdleHorizon;
    if (fastest > 0.0f) {
        const float reach = settings.sightLimited ? _sightTop + settings.lookahead : highest;
        horizon = static_cast<int>(std::floor((reach - _figures.y + _figures.radius) / (fastest * dt))) + 1;
        horizon = std::clamp(horizon, kIdleHorizon, 4000);
    }
    const FieldForecast forecast(sightings, _figures, _motion, horizon);

    PlanStart start;
    auto* ab = _angel->GetComponent<engine::Rigidbody2D>();
    auto* db = _demon->GetComponent<engine::Rigidbody2D>();
    const bool angelLeads = !ab || ab->gravityScale() > 0.0f;
    engine::Rigidbody2D* lead = angelLeads ? ab : db;
    if (lead) {
        start.pair.x = lead->position().x;
        start.pair.vx = lead->velocity().x;
    }
    start.parity = angelLeads ? 0 : 1;
    const bool down = _pointer.Down();
    const long tapRelease = _pointer.TapReleaseStep();
    start.pair.held = down;
    if (down) {
        for (long i = _pointer.PressStep(); i <= n; ++i) {
            start.pair.acum += dt;
            if (start.pair.acum >= _motion.tuning().holdTime) start.pair.holdOn = true;
        }
    }
    start.releaseAt = down && tapRelease != 0 ? static_cast<int>(tapRelease - n) : 0;
    start.sinceInput = static_cast<int>(std::min<long>(100000, n + 1 - _pointer.LastInputStep()));
    start.sincePress = static_cast<int>(std::min<long>(100000, n + 1 - _pointer.PressStep()));
    if (PlayerDestroy::waitLock && PlayerDestroy::StartTime != PlayerDestroy::kNoRecovery) {
        const double since = services().time.fixedTime() - PlayerDestroy::StartTime;
        start.safeUntil = std::max(0, static_cast<int>(std::floor((PlayerDestroy::kRecoverySeconds - since - 0.1) / dt)) - 2);
    }

    const Planner planner(_motion, settings.planner);
    Plan plan = planner.Solve(forecast, start);
    ++_plans;
    if (!plan.safe) ++_unsafePlans;
    _work += plan.work;
    _pointer.Follow(std::move(plan), n);
}

}  // namespace twinfall
