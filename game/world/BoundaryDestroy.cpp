#include "world/BoundaryDestroy.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Scene.h"

namespace twinfall {

namespace {

void Remove(engine::GameObject& leaving, const char* what) {
    // An object that is already being destroyed (taken by a figure, cleared by the continue) also
    // "leaves" the area as its shape goes; it did not cross the edge and needs no second removal.
    if (leaving.isDestroyed()) return;
    engine::Log::Info(leaving.name() + what);
    leaving.scene().Destroy(leaving);
}

}  // namespace

void BoundaryDestroy::OnTriggerExit2D(engine::Collider2D& other) { Remove(other.gameObject(), " 2D BOUNDARY"); }

void BoundaryDestroy::OnTriggerExit(engine::Collider3D& other) { Remove(other.gameObject(), " 3D BOUNDARY"); }

}  // namespace twinfall
