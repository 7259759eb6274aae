#pragma once
// The hint of the very first run: how a tap and a hold move the balls, shown over the field until
// the player's first tap or hold, or for a few seconds of play, and never again once shown.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/UI.h"

namespace twinfall {

class Swipe;

class FirstRunHint : public engine::ComponentOf<FirstRunHint> {
public:
    /// The hint's panel, hidden unless this is the first run; its label gets the text.
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::Text> HintText;
    /// The gesture detector whose first tap or hold ends the hint.
    engine::Ref<Swipe> SwipeControll;
    /// Seconds of scaled time the hint stays at most.
    float ShowFor = 6.0f;

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Routine HideLater();
    void Hide();
    bool _shown = false;
};

}  // namespace twinfall
