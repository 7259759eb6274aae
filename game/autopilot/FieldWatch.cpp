#include "autopilot/FieldWatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "autopilot/LevelCatalogue.h"
#include "core/AppSettings.h"
#include "core/Names.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Scene.h"
#include "world/Mover.h"

namespace twinfall {

using engine::GameObject;
using engine::Vector2;

namespace {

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

/// A block whose top is below this has gone past the figures.
float PassedBelow(const FieldWatch::View& view) { return view.figures.y - view.figures.radius - 1.0f; }

}  // namespace

bool FieldWatch::Changed(const engine::Scene& scene, const View& view) {
    // Objects are kept in creation order: a new count or a new last one means blocks came or went.
    const auto& objects = scene.objects();
    if (objects.size() != _sceneObjects || (!objects.empty() && objects.back().get() != _lastObject)) {
        return Rescan(scene, view);
    }
    return ViewChanged(view);
}

bool FieldWatch::Rescan(const engine::Scene& scene, const View& view) {
    _sceneObjects = scene.objects().size();
    _lastObject = scene.objects().empty() ? nullptr : scene.objects().back().get();
    std::vector<Tracked> tracked;
    bool changed = false;
    for (const auto& o : scene.objects()) {
        // The cheapest test that turns most objects away first.
        if (o->isDestroyed() || !LevelCatalogue::IsLevelBlock(*o) || !o->activeInHierarchy()) continue;
        Sighting::Kind kind;
        KindOf(o->tag(), kind);
        Tracked t{o->ref(), o.get()};
        Sighting s;
        t.visible = Sight(*o, s, view);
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
        t.passed = y + t.top < PassedBelow(view);
        t.matters = t.visible && kind != Sighting::Kind::Gem && kind != Sighting::Kind::Life;
        // A block that is new, or newly in view, asks for a new plan.
        const auto old = std::find_if(_tracked.begin(), _tracked.end(),
                                      [&](const Tracked& k) { return k.live() == o.get(); });
        if (t.visible && (old == _tracked.end() || !old->visible)) changed = true;
        tracked.push_back(std::move(t));
    }
    // So does a wall or a colour change that went before it had passed the figures (cleared by a
    // continue, say); gems and pick-ups go because the plan took them, and passed blocks leave the
    // field without changing anything ahead.
    for (const Tracked& old : _tracked) {
        if (!old.matters) continue;
        const GameObject* g = old.live();
        const bool stays = g && !g->isDestroyed() && std::any_of(tracked.begin(), tracked.end(), [g](const Tracked& t) {
            return t.live() == g;
        });
        if (!stays && !old.passed) changed = true;
    }
    _tracked = std::move(tracked);
    return changed;
}

bool FieldWatch::ViewChanged(const View& view) {
    bool changed = false;
    for (Tracked& t : _tracked) {
        GameObject* o = t.live();
        if (!o || o->isDestroyed()) continue;
        const float y = o->transform().position().y;
        if (t.visible) {
            // Its top has gone below the figures: nothing it does can matter any more.
            if (y + t.top < PassedBelow(view)) t.passed = true;
            continue;
        }
        if (!t.passed && y + t.bottom <= view.top + view.lookahead) {
            t.visible = true;
            changed = true;
        }
    }
    return changed;
}

std::vector<Sighting> FieldWatch::Sightings(const View& view) const {
    std::vector<Sighting> sightings;
    for (const Tracked& t : _tracked) {
        GameObject* o = t.live();
        if (!o || o->isDestroyed() || !t.visible) continue;
        Sighting s;
        if (!Sight(*o, s, view)) continue;
        sightings.push_back(std::move(s));
    }
    return sightings;
}

bool FieldWatch::Sight(GameObject& o, Sighting& out, const View& view) {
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
    if (top < PassedBelow(view)) return false;
    return !view.sightLimited || bottom <= view.top + view.lookahead;
}

}  // namespace twinfall
