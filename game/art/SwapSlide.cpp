/*
 * Moves two ghosts from old places to new on one shared clock. Play stores the four end points,
 * zeroes the clock and places the ghosts at once; Update then advances it and Place draws the
 * moment. A negative clock means idle.
 */
#include "art/SwapSlide.h"

#include <algorithm>

#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace twinfall {

namespace {
void Show(engine::GameObject* ghost, bool shown, engine::Vector3 at, float alpha) {
    if (!ghost) return;
    ghost->SetActive(shown);
    ghost->transform().setPosition(at);
    if (auto* look = ghost->GetComponent<engine::Renderer>()) look->material.color.a = alpha;
}
}  // namespace

void SwapSlide::Start() {
    Show(AngelGhost.get(), false, {}, 0.0f);
    Show(DemonGhost.get(), false, {}, 0.0f);
}

void SwapSlide::Play(engine::Vector3 angelFrom, engine::Vector3 angelTo, engine::Vector3 demonFrom,
                     engine::Vector3 demonTo) {
    _angelFrom = angelFrom;
    _angelTo = angelTo;
    _demonFrom = demonFrom;
    _demonTo = demonTo;
    _elapsed = 0.0f;
    Place(0.0f);
}

void SwapSlide::Update() {
    if (_elapsed < 0.0f) return;
    _elapsed += services().time.deltaTime();
    Place(_elapsed / Seconds);
}

void SwapSlide::Place(float t) {
    if (t >= 1.0f) {
        // Back to idle, so Update returns early until the next Play.
        _elapsed = -1.0f;
        Show(AngelGhost.get(), false, _angelTo, 0.0f);
        Show(DemonGhost.get(), false, _demonTo, 0.0f);
        return;
    }
    // Quick at first, easing into the new place.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    // At t = 0.5 the ghosts are 0.75 of the way and alpha is 0.375, half its start.
    const float alpha = 0.75f * (1.0f - t);
    Show(AngelGhost.get(), true, _angelFrom + (_angelTo - _angelFrom) * eased, alpha);
    Show(DemonGhost.get(), true, _demonFrom + (_demonTo - _demonFrom) * eased, alpha);
}

}  // namespace twinfall
