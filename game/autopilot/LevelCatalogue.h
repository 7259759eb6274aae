#pragma once
// The built-in levels of the three catalogues, read once, with a way to tell which of them a set
// of spawned blocks came from.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameController.h"
#include "core/Names.h"
#include "engine/GameObject.h"

namespace engine {
class Scene;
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
    /// a mover and the tag of its kind), as opposed to a template or a background tile. The tag first,
    /// inline: it turns away the many objects that only draw, most by its length or first letter.
    static bool IsLevelBlock(const engine::GameObject& o) { return HasLevelTag(o.tag()) && IsLevelCopy(o); }
    /// The tag of a block kind.
    static bool HasLevelTag(const std::string& tag) {
        const auto is = [&tag](std::string_view t) { return tag[0] == t[0] && tag == t; };
        switch (tag.size()) {
            case 4: return is(Tag::Live);
            case 5: return is(Tag::Grass);
            case 8: return is(Tag::PlusArea) || is(Tag::Platform);
            case 9: return is(Tag::MinusArea);
            case 19: return is(Tag::ChangeColorPlatform);
            default: return false;
        }
    }

    /// A key that is the same for two levels with the same records in any order.
    static uint64_t Fingerprint(const LevelBlocks& blocks);

private:
    /// Not a template, and with a mover.
    static bool IsLevelCopy(const engine::GameObject& o);
};

}  // namespace twinfall
