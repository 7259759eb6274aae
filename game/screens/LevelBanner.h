#pragma once
// Fills the empty stretch between two levels: once a level's last block has left the field, the
// next level's number rises faintly in the middle of the field and fades away as that level's
// blocks come into view. The spawner's waits stay as they are; this only shows what is coming.

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace twinfall {

class GameController;

class LevelBanner : public engine::ComponentOf<LevelBanner> {
public:
    engine::Ref<engine::Text> Banner;
    engine::Ref<GameController> _gameController;
    /// Seconds of scaled time the banner shows at most.
    float ShowFor = 1.8f;
    /// Its Update only writes, fades and shows the banner's label, which nothing but the drawing reads.
    static constexpr bool kDrawsOnly = true;

    void Start() override;
    void Update() override;

private:
    bool _lastSeen = true;
    float _shown = -1.0f;
};

}  // namespace twinfall
