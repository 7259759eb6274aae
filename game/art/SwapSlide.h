#pragma once
// How a colour-change swap looks: the two figures trade places in one physics step, and a ghost of
// each slides from where it was to where it now is, fading as it goes, so the eye follows the
// swap instead of seeing a jump. Only the drawing moves: the figures themselves are already there.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace twinfall {

class SwapSlide : public engine::ComponentOf<SwapSlide> {
public:
    /// The ghosts of the angel and the demon: hidden objects with a renderer each.
    engine::Ref<engine::GameObject> AngelGhost;
    engine::Ref<engine::GameObject> DemonGhost;
    /// Seconds of scaled time the slide takes (it stands still while play is frozen).
    float Seconds = 0.18f;
    /// Its Update only slides and hides the ghosts, which nothing but the drawing reads.
    static constexpr bool kDrawsOnly = true;

    void Start() override;
    void Update() override;
    /// Slides the ghosts from the figures' old places to their new ones.
    void Play(engine::Vector3 angelFrom, engine::Vector3 angelTo, engine::Vector3 demonFrom, engine::Vector3 demonTo);

private:
    void Place(float t);
    engine::Vector3 _angelFrom{}, _angelTo{}, _demonFrom{}, _demonTo{};
    float _elapsed = -1.0f;
};

}  // namespace twinfall
