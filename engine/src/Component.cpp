/*
 * Ties a component's enabled state and coroutines to its object and scene.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace engine {

Component::~Component() = default;

void Component::setEnabled(bool e) {
    // The scene is told only when a disabled component with an owner is switched on, not on
    // repeated calls.
    if (e && !enabled_ && owner_) owner_->scene().NoteShown();
    enabled_ = e;
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && !owner_->isTemplate() && owner_->activeInHierarchy();
}

void Component::StartCoroutine(Routine routine) { scene().StartRoutine(*this, std::move(routine)); }

void Component::StopAllCoroutines() { scene().StopRoutines(*this); }

}  // namespace engine
