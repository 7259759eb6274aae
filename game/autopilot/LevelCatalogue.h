#pragma once
// The built-in levels of the three catalogues, read once, with a way to tell which of them a set
// of spawned blocks came from.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/GameController.h"

namespace engine {
class Scene;
class GameObject;
}  // namespace engine

namespace twinfall {

struct CatalogueLevel {
    std::string_view catalogue;
    int index = 0;
    std::string_view text;
    LevelBlocks blocks;
};

class LevelCatalogue {
public:
    LevelCatalogue() = delete;

    /// The opening, standard and additional levels in catalogue order; a text that cannot be read
    /// is left out.
    static const std::vector<CatalogueLevel>& All();
    /// The built-in level whose records make exactly `blocks` (in any order), or nullptr.
    static const CatalogueLevel* Find(const LevelBlocks& blocks);
    /// The records that the objects in `made` were spawned from, read back from their shapes and
    /// places on the row of `controller` (before they have moved).
    static LevelBlocks ReadBack(const std::vector<engine::GameObject*>& made, const GameController& controller);

    /// An object the wave spawner made from a level record (a copy of a block template, which carries
    /// a mover and the tag of its kind), as opposed to a template or a background tile.
    static bool IsLevelBlock(const engine::GameObject& o);

    /// A key that is the same for two levels with the same records in any order.
    static uint64_t Fingerprint(const LevelBlocks& blocks);
};

}  // namespace twinfall
