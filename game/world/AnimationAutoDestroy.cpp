#include "world/AnimationAutoDestroy.h"

#include "engine/GameObject.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"

namespace twinfall {

void AnimationAutoDestroy::Start() {
    const auto* animator = GetComponent<engine::Animator>();
    float length = 0.0f;
    if (animator) {
        // The animator picks its first state in its own first frame, which may come after this one;
        // until then the first state is the one that is going to play.
        length = animator->current.empty() && !animator->states.empty() ? animator->states.front().length
                                                                        : animator->GetCurrentStateLength();
    }
    scene().Destroy(gameObject(), length + delay);
}

}  // namespace twinfall
