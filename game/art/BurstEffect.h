#pragma once
// The look of a burst: it grows, turns and fades over the state its animator plays, so a still
// spray of sparks reads as sparks flying out.

#include "engine/Component.h"

namespace twinfall {

class BurstEffect : public engine::ComponentOf<BurstEffect> {
public:
    /// Size at the start and at the end of the state, as factors of the object's own scale.
    float StartScale = 0.4f;
    float EndScale = 1.5f;
    /// Degrees a second about the view axis.
    float Spin = 120.0f;

    void Start() override;
    void Update() override;

private:
    engine::Vector3 _scale{1, 1, 1};
    float _alpha = 1.0f;
};

}  // namespace twinfall
