#pragma once
// What a lost life looks like beyond the blinking: the camera shakes for a moment and the screen
// flashes red, both on real time, so they finish even when play freezes for the continue offer.
// Only the drawing moves: the camera's shake never reaches the play.

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class ImpactFeedback : public engine::ComponentOf<ImpactFeedback> {
public:
    /// The camera that shakes (its object's position) and the full-screen image that flashes.
    engine::Ref<engine::GameObject> CameraObject;
    engine::Ref<engine::Image> FlashImage;
    /// Seconds of real time; world units; the flash's colour at its brightest.
    float ShakeSeconds = 0.25f;
    float ShakeAmplitude = 0.18f;
    float FlashSeconds = 0.3f;
    engine::Color FlashColor{1.0f, 0.25f, 0.25f, 0.35f};

    void Start() override;
    void Update() override;
    /// Starts the shake and the flash (again from the start if they are running).
    void Play();
    bool playing() const { return _left > 0.0f; }

private:
    engine::Vector3 _rest{};
    float _left = 0.0f;
    float _elapsed = 0.0f;
};

}  // namespace twinfall
