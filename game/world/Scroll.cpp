#include "world/Scroll.h"

#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace twinfall {

void Scroll::Start() {
    if (auto* renderer = GetComponent<engine::Renderer>()) _renderer = renderer->ref<engine::Renderer>();
}

void Scroll::Update() {
    engine::Renderer* renderer = _renderer.get();
    if (!renderer) return;  // the scene gives the object no renderer: nothing to scroll
    const double t = services().time.time();
    renderer->material.mainTextureOffset = {0.0f, static_cast<float>(t * static_cast<double>(Speed))};
}

}  // namespace twinfall
