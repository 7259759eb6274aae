#pragma once
// The block builder: creates the objects of a level's records on the spawn row from the run
// controller's templates. Its steps are class-level operations because each of them edits a
// template in place (its scale or its outline) before the template is copied.

#include <cstdint>

#include "core/LevelReader.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {
class Scene;
}

namespace twinfall {

class GameController;

class BlockBuilder {
public:
    /// Block records are written in tenths of a world unit.
    static constexpr float kTenthsPerUnit = 10.0f;

    /// Creates every block of `level` at once (spawner step 9) from `controller`'s templates, on the
    /// spawn row whose lateral scale is `spawnCoef` world units per percent, and marks the object made
    /// from the last record. A continue taken meanwhile (`controller.RestartLevel`) starts the level
    /// again from its first record.
    static void SpawnLevel(engine::Scene& scene, GameController& controller, const LevelBlocks& level,
                           float spawnCoef);

    // Each shape step edits the template itself, which is then copied at the position the step leaves
    // in `spawnPosition`; w = Width / 10 and h = Height / 10 world units.

    /// Scale step: the template's scale becomes (w, h, w); then SetPosition.
    static void TransformObject(engine::GameObject& newGameObj, const GameCore::Models::BaseBlock& block,
                                engine::Vector3& spawnPosition);
    /// Rectangle outline step: the four outline points become (-w/2, -h/2), (-w/2, h/2), (w/2, h/2),
    /// (w/2, -h/2); the scale is left alone; then SetPosition.
    static void TransformSquareShapeObject(engine::GameObject& newGameObj, const GameCore::Models::BaseBlock& block,
                                           engine::Vector3& spawnPosition);
    /// Triangle outline step: the three outline points become (-w/2, -h/2), (-w/2, h/2), (w/2, h/2), a
    /// right angle at the top-left corner; then SetPosition.
    static void TransformTriangleShapeObject(engine::GameObject& newGameObj, const GameCore::Models::BaseBlock& block,
                                             engine::Vector3& spawnPosition);
    /// Moves `spawnPosition` from the block's lower-left corner on the row to its centre, at z = -1:
    /// x + w/2, y + h/2 + X/10. `transformLocalScale` is (w, h, w).
    static void SetPosition(const GameCore::Models::BaseBlock& block, engine::Vector3& spawnPosition,
                            engine::Vector3 transformLocalScale);
    /// Replaces the object's orientation by a turn of `rotation` degrees about the forward axis
    /// (positive: counter-clockwise on the screen).
    static void RotateObject(engine::GameObject& newGameObj, int32_t rotation);

private:
    /// Builds and creates the object of one record (spawner step 9.2); null for a kind that makes none.
    static engine::GameObject* CreateBlock(engine::Scene& scene, const GameController& controller,
                                           const GameCore::Models::BaseBlock& block, float spawnCoef);
};

}  // namespace twinfall
