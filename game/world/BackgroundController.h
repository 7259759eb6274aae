#pragma once
// Keeps the background tiles coming: the first tile when the scene starts, and the next one whenever
// the spawn trigger reports that a tile has moved far enough. Tiles are copied from the templates in
// turn (T1, T2, T3, T1, ...); their motion is their own.

#include <deque>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace twinfall {

class GameController;

class BackgroundController : public engine::ComponentOf<BackgroundController> {
public:
    /// A new tile is wanted. One value for the whole program: set by SpawnBgTrigger in a physics step,
    /// served (and cleared) by the next frame of whichever scene has a background controller then.
    static inline bool BackgroundOut = false;
    /// Where the first tile is made.
    static constexpr engine::Vector3 kFirstTilePosition{5.0f, 65.0f, 10.0f};
    /// Where every later tile is made.
    static constexpr engine::Vector3 kNextTilePosition{5.0f, 100.96f, 10.0f};

    /// The tile templates, in the order they are used; at least one is required.
    std::vector<engine::Ref<engine::GameObject>> Backgrounds;
    /// The run controller; looked up in the creation step, otherwise not used.
    engine::Ref<GameController> _gameController;

    /// Finds the run controller, fills the template queue and makes the first tile.
    void Start() override;
    /// Makes the next tile when one is wanted; at most one per frame.
    void Update() override;

private:
    /// Takes the template at the head of the queue, puts it back at the tail and copies it at
    /// `position`, unrotated.
    void SpawnBg(engine::Vector3 position);

    std::deque<engine::Ref<engine::GameObject>> _templates;
};

}  // namespace twinfall
