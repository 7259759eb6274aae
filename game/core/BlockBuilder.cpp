/*
 * Turns the records of a level into scene objects, one after another. For each record CreateBlock
 * picks the template of its kind, a shape step sizes that template and moves the spawn point to
 * the block's centre, and the template is then copied there. The templates are shared and keep
 * their last edit, so each edit must come right before its copy. Rotation and the last-block mark
 * go on the copy, and so never reach later blocks.
 */
#include "core/BlockBuilder.h"

#include <string>

#include "core/GameController.h"
#include "core/Names.h"
#include "engine/Physics2D.h"
#include "engine/Scene.h"
#include "world/Mover.h"

namespace twinfall {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using GameCore::Models::BaseBlock;

namespace {

/// The life pick-up's orientation at creation: 120 degrees about (1, 1, 1) carries x onto y, y onto z
/// and z onto x.
Quaternion LiveOrientation() { return Quaternion::AngleAxis(120.0f, {1.0f, 1.0f, 1.0f}); }

/// The block's size in world units as a scale: (w, h, w).
Vector3 BlockScale(const BaseBlock& block) {
    const float w = block.Width / BlockBuilder::kTenthsPerUnit;
    const float h = block.Height / BlockBuilder::kTenthsPerUnit;
    return {w, h, w};
}

/// The first `corners` of the rectangle (-w/2, -h/2), (-w/2, h/2), (w/2, h/2), (w/2, -h/2) become the
/// outline's points, when the object has an outline.
void SetOutlineCorners(GameObject& shape, Vector3 scale, int corners) {
    auto* outline = shape.GetComponent<engine::Outline>();
    // A shape without an outline keeps its form; the caller still moves the spawn point.
    if (!outline) return;
    const float w = scale.x;
    const float h = scale.y;
    const engine::Vector2 rectangle[4] = {{-w * 0.5f, -h * 0.5f}, {-w * 0.5f, h * 0.5f}, {w * 0.5f, h * 0.5f},
                                          {w * 0.5f, -h * 0.5f}};
    // `corners` may be at most 4, the size of the array; 3 leaves out the lower-right corner.
    for (int i = 0; i < corners; ++i) outline->SetPosition(i, rectangle[i]);
}

}  // namespace

void BlockBuilder::SpawnLevel(engine::Scene& scene, GameController& controller, const LevelBlocks& level,
                              float spawnCoef) {
    const size_t count = level.size();
    for (size_t i = 0; i < count; ++i) {
        // 9.1 A continue taken before this level: the level starts from its first record.
        if (controller.RestartLevel) {
            // Clearing the flag makes the restart happen once. The index goes back before the
            // record is read, so record 0 is made in this same pass and the loop goes on with
            // record 1.
            controller.RestartLevel = false;
            i = 0;
        }
        // 9.2
        const BaseBlock& block = level[i];
        GameObject* newGameObj = CreateBlock(scene, controller, block, spawnCoef);
        // 9.3
        if (!newGameObj) continue;
        // A rotation of 0 keeps the orientation given at creation; any other value replaces it,
        // also the tilt of the life pick-up.
        if (block.Rotation != 0) RotateObject(*newGameObj, block.Rotation);
        // The loop body runs only when the level has records, so count - 1 cannot wrap round here.
        if (i == count - 1) {
            if (auto* mover = newGameObj->GetComponent<Mover>()) mover->IsLastPlatform = true;
        }
    }
}

// A record's Y runs across the field and its X upward: Y = 50 with a spawnCoef of 0.1 puts the
// left edge at x = 5, and X is added to the height later, in SetPosition.
GameObject* BlockBuilder::CreateBlock(engine::Scene& scene, const GameController& controller, const BaseBlock& block,
                                      float spawnCoef) {
    // The row point: the block's left edge on the spawn row.
    Vector3 spawnPosition{block.Y * spawnCoef, controller.SpawnPosition.y, 0.0f};
    const std::string& type = block.Type;
    auto outlined = [&](GameObject& shape, void (*step)(GameObject&, const BaseBlock&, Vector3&)) -> GameObject* {
        // The step comes first because it both edits the template and completes spawnPosition, and
        // the copy needs the two.
        step(shape, block, spawnPosition);
        return &scene.Instantiate(shape, spawnPosition, Quaternion::identity());
    };
    if (type == BlockKind::Square) return outlined(*controller.PlatformGrass, TransformSquareShapeObject);
    if (type == BlockKind::Plus) return outlined(*controller.PlusObject, TransformSquareShapeObject);
    if (type == BlockKind::Minus) return outlined(*controller.MinusObject, TransformSquareShapeObject);
    if (type == BlockKind::Triangle) return outlined(*controller.TriangleObject, TransformTriangleShapeObject);
    if (type == BlockKind::GameEllipse) return outlined(*controller.Ellipse, TransformObject);
    if (type == BlockKind::ChangeColor) return outlined(*controller.ChangeColor, TransformObject);
    if (type == BlockKind::Rhombus) return outlined(*controller.Rhombus, TransformObject);
    if (type == BlockKind::Live) {
        TransformObject(*controller.Live, block, spawnPosition);
        return &scene.Instantiate(*controller.Live, spawnPosition, LiveOrientation());
    }
    return nullptr;
}

void BlockBuilder::TransformObject(GameObject& newGameObj, const BaseBlock& block, Vector3& spawnPosition) {
    const Vector3 transformLocalScale = BlockScale(block);
    newGameObj.transform().setLocalScale(transformLocalScale);
    SetPosition(block, spawnPosition, transformLocalScale);
}

void BlockBuilder::TransformSquareShapeObject(GameObject& newGameObj, const BaseBlock& block, Vector3& spawnPosition) {
    SetOutlineCorners(newGameObj, BlockScale(block), 4);
    SetPosition(block, spawnPosition, BlockScale(block));
}

void BlockBuilder::TransformTriangleShapeObject(GameObject& newGameObj, const BaseBlock& block,
                                                Vector3& spawnPosition) {
    SetOutlineCorners(newGameObj, BlockScale(block), 3);
    SetPosition(block, spawnPosition, BlockScale(block));
}

// Adds to the point it is given, so it must run once per record on a fresh row point. From x = 5,
// a block with Width 20, Height 10 and X 30 ends at x = 5 + 1 = 6 and 0.5 + 3 = 3.5 units above
// the row.
void BlockBuilder::SetPosition(const BaseBlock& block, Vector3& spawnPosition, Vector3 transformLocalScale) {
    spawnPosition.x = spawnPosition.x + transformLocalScale.x * 0.5f;
    spawnPosition.y = spawnPosition.y + (transformLocalScale.y * 0.5f + block.X / kTenthsPerUnit);
    spawnPosition.z = -1.0f;
}

void BlockBuilder::RotateObject(GameObject& newGameObj, int32_t rotation) {
    newGameObj.transform().setLocalRotation(Quaternion::AngleAxis(static_cast<float>(rotation), {0.0f, 0.0f, 1.0f}));
}

}  // namespace twinfall
