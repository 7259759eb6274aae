#pragma once
// Shows the object's Image only while another object is shown: the game-over panel appears with
// the game-over buttons, whichever code shows them.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace twinfall {

class ShowWhileActive : public engine::ComponentOf<ShowWhileActive> {
public:
    engine::Ref<engine::GameObject> Watched;

    void Start() override { Update(); }
    void Update() override;
};

}  // namespace twinfall
