// The autopilot's loop, once per frame after the physics steps: notice what has changed (a block
// that came into view, a gem taken, a life lost, the pair away from where the plan put it), plan
// again from the pair's state when it has, and queue the plan's next edge in the frame before the
// step that is to see it. An edge queued in a frame is seen by the first physics step after that
// frame began, so a plan can aim at any step.

#include "autopilot/Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "autopilot/LevelCatalogue.h"
#include "core/AppSettings.h"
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
#include "world/Mover.h"

namespace twinfall {

using engine::GameObject;
using engine::Vector2;

namespace {

/// Steps a plan covers at least: long enough that a plan is not made again every few steps while
/// the last blocks go by (a block coming into view asks for a new one in any case).
constexpr int kIdleHorizon = 150;

bool KindOf(const std::string& tag, Sighting::Kind& kind) {
    if (tag == Tag::Grass) {
        kind = Sighting::Kind::Wall;
    } else if (tag == Tag::PlusArea) {
        kind = Sighting::Kind::PlusArea;
    } else if (tag == Tag::MinusArea) {
        kind = Sighting::Kind::MinusArea;
    } else if (tag == Tag::ChangeColorPlatform) {
        kind = Sighting::Kind::Swap;
    } else if (tag == Tag::Platform) {
        kind = Sighting::Kind::Gem;
    } else if (tag == Tag::Live) {
        kind = Sighting::Kind::Life;
    } else {
        return false;
    }
    return true;
}

float ZAngle(const engine::Transform& t) {
    const engine::Quaternion q = t.rotation();
    if (q.x == 0.0f && q.y == 0.0f) return 2.0f * std::atan2(q.z, q.w);
    return t.eulerAngles().z * engine::kDeg2Rad;
}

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
    if (_clickFrames > 0) {
        if (--_clickFrames == 0) services().input.QueuePointerUp(_clickPixel);
        return;
    }
    if (_clickPause > 0) {
        // A button just clicked takes a frame or two to act; it is not clicked again meanwhile.
        --_clickPause;
        return;
    }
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
            ClickButton(restart->gameObject());
        }
        return;
    }
    auto* overlay = scene().FindObjectOfType<AdLifeMenu>();
    if (!overlay || !Shown(overlay->AdMenuUI)) return;
    if (engine::Button* resume = overlay->AdResumeButton.get()) {
        ClickButton(resume->gameObject());
        // The click is the button's alone: play goes on from the pair as it stands.
        _wantReplan = true;
    }
}

void Autopilot::ClickButton(GameObject& button) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::ScreenInfo& screen = services().screen;
    _clickPixel = engine::CanvasToScreen(rect->WorldRect().center(), screen.width, screen.height);
    services().input.QueuePointerDown(_clickPixel);
    _clickFrames = 3;
    _clickPause = 30;
    ++_buttons;
}

void Autopilot::Play() {
    const long n = StepsDone();
    GameController& gc = *_gameController;
    if (gc.Lives != _livesSeen) {
        _livesSeen = gc.Lives;
        _wantReplan = true;
    }
    // Objects are kept in creation order: a new count or a new last one means blocks came or went.
    const auto& objects = scene().objects();
    if (objects.size() != _sceneObjects || (!objects.empty() && objects.back().get() != _lastObject)) {
        Rescan();
    } else if (ViewChanged()) {
        _wantReplan = true;
    }
    if (_planBase >= 0 && !_wantReplan) {
        const long k = n - _planBase;
        auto* ab = _angel->GetComponent<engine::Rigidbody2D>();
        auto* db = _demon->GetComponent<engine::Rigidbody2D>();
        if (k >= static_cast<long>(_plan.x.size()) - 2) {
            _wantReplan = true;
        } else if (k >= 0 && ab && db) {
            const bool angelLeads = ab->gravityScale() > 0.0f;
            const float x = (angelLeads ? ab : db)->position().x;
            if (std::abs(x - _plan.x[static_cast<size_t>(k)]) > settings.tolerance ||
                _plan.parity[static_cast<size_t>(k)] != (angelLeads ? 0 : 1)) {
                _wantReplan = true;
            }
        }
        if (!_plan.safe && k >= 5) _wantReplan = true;
    }
    // Plan only once every queued edge has been seen, so the pointer's state is known.
    if (_wantReplan && _lastQueuedStep <= n) Replan(n);
    Queue(n);
}

void Autopilot::Rescan() {
    _sceneObjects = scene().objects().size();
    _lastObject = scene().objects().empty() ? nullptr : scene().objects().back().get();
    std::vector<Tracked> tracked;
    bool changed = false;
    for (const auto& o : scene().objects()) {
        if (o->isDestroyed() || !o->activeInHierarchy() || !LevelCatalogue::IsLevelBlock(*o)) continue;
        Sighting::Kind kind;
        KindOf(o->tag(), kind);
        Tracked t{o->ref()};
        Sighting s;
        t.visible = Sight(*o, s);
        // Its extent about its centre, which does not change as it moves.
        const float y = o->transform().position().y;
        if (s.outline.empty()) {
            t.bottom = s.centre.y - s.radius - y;
            t.top = s.centre.y + s.radius - y;
        } else {
            t.bottom = std::numeric_limits<float>::max();
            t.top = -t.bottom;
            for (Vector2 q : s.outline) {
                t.bottom = std::min(t.bottom, q.y - y);
                t.top = std::max(t.top, q.y - y);
            }
        }
        t.passed = y + t.top < PassedBelow();
        t.matters = t.visible && kind != Sighting::Kind::Gem && kind != Sighting::Kind::Life;
        // A block that is new, or newly in view, asks for a new plan.
        const auto old = std::find_if(_tracked.begin(), _tracked.end(),
                                      [&](const Tracked& k) { return k.object.get() == o.get(); });
        if (t.visible && (old == _tracked.end() || !old->visible)) changed = true;
        tracked.push_back(std::move(t));
    }
    // So does a wall or a colour change that went before it had passed the figures (cleared by a
    // continue, say); gems and pick-ups go because the plan took them, and passed blocks leave the
    // field without changing anything ahead.
    for (const Tracked& old : _tracked) {
        if (!old.matters) continue;
        const GameObject* g = old.object.get();
        const bool stays = g && !g->isDestroyed() && std::any_of(tracked.begin(), tracked.end(), [g](const Tracked& t) {
            return t.object.get() == g;
        });
        if (!stays && !old.passed) changed = true;
    }
    _tracked = std::move(tracked);
    if (changed) _wantReplan = true;
}

bool Autopilot::ViewChanged() {
    bool changed = false;
    for (Tracked& t : _tracked) {
        GameObject* o = t.object.get();
        if (!o || o->isDestroyed()) continue;
        const float y = o->transform().position().y;
        if (t.visible) {
            // Its top has gone below the figures: nothing it does can matter any more.
            if (y + t.top < PassedBelow()) t.passed = true;
            continue;
        }
        if (!t.passed && y + t.bottom <= _sightTop + settings.lookahead) {
            t.visible = true;
            changed = true;
        }
    }
    return changed;
}

bool Autopilot::Sight(GameObject& o, Sighting& out) const {
    if (!KindOf(o.tag(), out.kind)) return false;
    const Mover* mover = o.GetComponent<Mover>();
    if (out.kind == Sighting::Kind::Gem && mover && mover->IsInTrigger) return false;
    const engine::Transform& t = o.transform();
    const engine::Vector3 p = t.position();
    const engine::Vector3 scale = t.lossyScale();
    float bottom = 0.0f;
    float top = 0.0f;
    if (out.kind == Sighting::Kind::Life) {
        const auto* sphere = o.GetComponent<engine::SphereCollider3D>();
        const auto* body = o.GetComponent<engine::Rigidbody3D>();
        if (!sphere) return false;
        out.radius = sphere->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        out.centre = {p.x + sphere->center.x, p.y + sphere->center.y};
        out.vy = body ? body->velocity.y : 0.0f;
        bottom = out.centre.y - out.radius;
        top = out.centre.y + out.radius;
    } else {
        const std::vector<Vector2>* local = nullptr;
        if (o.GetComponent<engine::OutlineCollider2D>()) {
            if (const auto* outline = o.GetComponent<engine::Outline>()) local = &outline->points;
        } else if (const auto* polygon = o.GetComponent<engine::PolygonCollider2D>()) {
            local = &polygon->points;
        }
        if (!local || local->size() < 3) return false;
        const float a = ZAngle(t);
        const float c = std::cos(a);
        const float s = std::sin(a);
        out.outline.clear();
        bottom = std::numeric_limits<float>::max();
        top = -bottom;
        for (Vector2 q : *local) {
            const Vector2 scaled{q.x * scale.x, q.y * scale.y};
            const Vector2 w{p.x + c * scaled.x - s * scaled.y, p.y + s * scaled.x + c * scaled.y};
            out.outline.push_back(w);
            bottom = std::min(bottom, w.y);
            top = std::max(top, w.y);
        }
        const auto* body = o.GetComponent<engine::Rigidbody2D>();
        out.vy = body ? body->velocity().y : 0.0f;
    }
    if (mover && !mover->hasStarted()) out.vy = -mover->Speed * Mover::BoostSpeed * AppSettings::ObjectsSpeed;
    // Gone past the figures, or not yet in view.
    if (top < PassedBelow()) return false;
    return !settings.sightLimited || bottom <= _sightTop + settings.lookahead;
}

void Autopilot::Replan(long n) {
    _wantReplan = false;
    std::vector<Sighting> sightings;
    float fastest = 0.0f;
    float highest = -std::numeric_limits<float>::max();
    for (const Tracked& t : _tracked) {
        GameObject* o = t.object.get();
        if (!o || o->isDestroyed() || !t.visible) continue;
        Sighting s;
        if (!Sight(*o, s)) continue;
        fastest = std::max(fastest, -s.vy);
        for (Vector2 q : s.outline) highest = std::max(highest, q.y);
        highest = std::max(highest, s.centre.y + s.radius);
        sightings.push_back(std::move(s));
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
    start.pair.held = _down;
    if (_down) {
        for (long i = _pressStep; i <= n; ++i) {
            start.pair.acum += dt;
            if (start.pair.acum >= _motion.tuning().holdTime) start.pair.holdOn = true;
        }
    }
    start.releaseAt = _down && _tapReleaseStep != 0 ? static_cast<int>(_tapReleaseStep - n) : 0;
    start.sinceInput = static_cast<int>(std::min<long>(100000, n + 1 - _lastInputStep));
    start.sincePress = static_cast<int>(std::min<long>(100000, n + 1 - _pressStep));
    if (PlayerDestroy::waitLock && PlayerDestroy::StartTime != PlayerDestroy::kNoRecovery) {
        const double since = services().time.fixedTime() - PlayerDestroy::StartTime;
        start.safeUntil = std::max(0, static_cast<int>(std::floor((PlayerDestroy::kRecoverySeconds - since - 0.1) / dt)) - 2);
    }

    const Planner planner(_motion, settings.planner);
    _plan = planner.Solve(forecast, start);
    _planBase = n;
    _nextEdge = 0;
    ++_plans;
    if (!_plan.safe) ++_unsafePlans;
    _work += _plan.work;
}

void Autopilot::Queue(long n) {
    const long next = n + 1;
    // A tap's release follows its press after a fixed number of steps, whatever the plan says since.
    if (_down && _tapReleaseStep != 0 && _tapReleaseStep <= next) {
        Release(_pixel);
        _tapReleaseStep = 0;
        _lastQueuedStep = next;
    }
    if (_planBase < 0) return;
    while (_nextEdge < _plan.edges.size()) {
        const PlanEdge& e = _plan.edges[_nextEdge];
        if (_planBase + e.step > next) break;
        ++_nextEdge;
        if (!e.input) continue;
        const double now = services().time.unscaledTime();
        if (e.edge == PointerEdge::Press && !_down) {
            const bool tap = _nextEdge < _plan.edges.size() && !_plan.edges[_nextEdge].input;
            Press(_pixel);
            _pressStep = next;
            _tapReleaseStep = tap ? next + (_plan.edges[_nextEdge].step - e.step) : 0;
            _inputs.push_back({now, next, tap ? InputMoment::Kind::Tap : InputMoment::Kind::HoldPress});
            _lastInputStep = next;
            _lastQueuedStep = next;
        } else if (e.edge == PointerEdge::Release && _down && _tapReleaseStep == 0) {
            Release(_pixel);
            _inputs.push_back({now, next, InputMoment::Kind::HoldRelease});
            _lastInputStep = next;
            _lastQueuedStep = next;
        }
    }
}

void Autopilot::Press(Vector2 pixel) {
    services().input.QueuePointerDown(pixel);
    _down = true;
}

void Autopilot::Release(Vector2 pixel) {
    services().input.QueuePointerUp(pixel);
    _down = false;
}

}  // namespace twinfall
