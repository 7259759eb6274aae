// The background's layout. Tiles are 48 units apart: the spawn trigger's lower edge is set so that a
// tile leaves it when its centre is 48 below the spawn height 100.96, and the next tile is made there,
// right on top of it. Each tile's sky reaches one unit below its lower edge, which covers the few
// hundredths of a unit the pair drifts apart before the new tile starts moving, and a later, faster
// tile only slides further over the one before. The gradients join up: the top colour of each tile is
// the bottom colour of the next, round the cycle of three. The parallax camera stays still and frames
// the tiles' middle, above the spawn height's tile edge, so a new tile is never seen appearing.
//
// The tiles' collision shapes sit in a lane far to the right of the play field (x 105), where only the
// two trigger areas are: the field's boundary and the level watcher never see the background.

#include "scenes/Background.h"

#include <cmath>
#include <string>

#include "core/Names.h"
#include "engine/Physics2D.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "world/AnimationAutoDestroy.h"
#include "world/BackgroundController.h"
#include "world/EndBgTrigger.h"
#include "world/Mover.h"
#include "world/SpawnBgTrigger.h"

namespace twinfall {

using namespace engine;

namespace {

constexpr float kTileHeight = 48.0f;
constexpr float kTileWidth = 24.0f;
/// Sideways distance of the collision lane from the tiles.
constexpr float kLaneOffset = 100.0f;
constexpr float kLaneX = 5.0f + kLaneOffset;
/// Half the height of a tile's collision shape.
constexpr float kShapeHalf = 0.5f;
/// A tile leaves the spawn trigger when its centre passes this height.
constexpr float kSpawnTriggerBottom = BackgroundController::kNextTilePosition.y - kTileHeight + kShapeHalf;
constexpr float kSpawnTriggerTop = 112.0f;
/// A tile leaves the end trigger when its centre passes 13.5: by then it is well below the camera.
constexpr float kEndTriggerBottom = 14.0f;
/// Background speed: 0.7 units a second at the start multiplier, against 7 for the blocks.
constexpr float kTileSpeed = 0.4f;
/// A tile removes itself after this many seconds of scaled time. At the slowest speed it has left
/// the camera after 120 s and the end trigger after 125 s.
constexpr float kTileLifetime = 130.0f;

constexpr Color kNight{0.02f, 0.03f, 0.12f, 1};
constexpr Color kViolet{0.11f, 0.04f, 0.22f, 1};
constexpr Color kTeal{0.02f, 0.09f, 0.19f, 1};

GameObject& TileTemplate(Scene& scene, int index, Color bottom, Color top) {
    GameObject& tile = scene.CreateTemplate("BgTile" + std::to_string(index));
    tile.setTag(Tag::BgPlatform);
    auto& body = tile.AddComponent<Rigidbody2D>();
    body.setGravityScale(0.0f);
    body.setConstraints(RigidbodyConstraints2D::FreezeRotation);
    auto& shape = tile.AddComponent<BoxCollider2D>();
    shape.size = {1.0f, 2.0f * kShapeHalf};
    shape.offset = {kLaneOffset, 0.0f};
    tile.AddComponent<Mover>().Speed = kTileSpeed;
    tile.AddComponent<AnimationAutoDestroy>().delay = kTileLifetime;

    GameObject& sky = scene.CreateObject("Sky", &tile);
    sky.transform().setLocalPosition({0.0f, -0.5f, 0.0f});
    sky.transform().setLocalScale({kTileWidth, kTileHeight + 1.0f, 1.0f});
    auto& skyLook = sky.AddComponent<Renderer>();
    skyLook.shape = Shape::Box;
    skyLook.background = true;
    skyLook.material.gradient = true;
    skyLook.material.color = bottom;
    skyLook.material.color2 = top;
    skyLook.sortingOrder = -20;
    // Small cells of the repeating star texture, each shifted, so the stars stay fine points.
    constexpr int kColumns = 4, kRows = 8;
    const Vector2 cell{kTileWidth / kColumns, kTileHeight / kRows};
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            GameObject& stars = scene.CreateObject("Stars", &tile);
            stars.transform().setLocalPosition({cell.x * (static_cast<float>(column) + 0.5f) - kTileWidth * 0.5f,
                                                cell.y * (static_cast<float>(row) + 0.5f) - kTileHeight * 0.5f, 0.0f});
            stars.transform().setLocalScale({cell.x, cell.y, 1.0f});
            auto& look = stars.AddComponent<Renderer>();
            look.shape = Shape::Quad;
            look.background = true;
            look.material.texture = "stars";
            look.material.color = {1, 1, 1, 0.75f};
            const float k = static_cast<float>((index * kRows + row) * kColumns + column);
            look.material.mainTextureOffset = {std::fmod(0.37f * k, 1.0f), std::fmod(0.61f * k + 0.2f, 1.0f)};
            look.sortingOrder = -20;
        }
    }
    return tile;
}

GameObject& TriggerArea(Scene& scene, const std::string& name, float bottom, float top) {
    GameObject& area = scene.CreateObject(name);
    area.transform().setPosition({kLaneX, (bottom + top) * 0.5f, 0.0f});
    area.AddComponent<BoxCollider2D>().size = {4.0f, top - bottom};
    return area;
}

}  // namespace

void AddBackground(Scene& scene) {
    GameObject& cameraObject = scene.CreateObject("Background Camera");
    cameraObject.transform().setPosition({5.0f, 58.2f, -10.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.isBackground = true;
    camera.parallax = 0.0f;
    camera.orthographicSize = 17.0f;
    camera.clearColor = kNight;

    GameObject& controllerObject = scene.CreateObject("BackgroundController");
    auto& controller = controllerObject.AddComponent<BackgroundController>();
    controller.Backgrounds = {TileTemplate(scene, 1, kNight, kViolet).ref(), TileTemplate(scene, 2, kViolet, kTeal).ref(),
                              TileTemplate(scene, 3, kTeal, kNight).ref()};

    TriggerArea(scene, "BgSpawnTrigger", kSpawnTriggerBottom, kSpawnTriggerTop).AddComponent<SpawnBgTrigger>();
    TriggerArea(scene, "BgEndTrigger", kEndTriggerBottom, kSpawnTriggerBottom).AddComponent<EndBgTrigger>();
}

}  // namespace twinfall
