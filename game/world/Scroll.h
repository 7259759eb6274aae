#pragma once
// Scrolls the main texture of the object's renderer upward with scaled time; the texture repeats.

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class Renderer;
}

namespace twinfall {

class Scroll : public engine::ComponentOf<Scroll> {
public:
    /// Texture-offset units per second.
    float Speed = 0.0f;

    void Start() override;
    /// Offset (0, t x Speed), t the scaled seconds since the game started.
    void Update() override;

private:
    engine::Ref<engine::Renderer> _renderer;
};

}  // namespace twinfall
