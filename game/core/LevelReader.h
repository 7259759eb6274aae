#pragma once
// The level-text reader: turns the catalogues' level texts into the block records the spawner
// creates, checks each level against what the spawner and the boundary can hold, and builds one
// cycle of the run's level list. A text that cannot be played is logged and left out; the others
// are still read.

#include <string_view>
#include <vector>

#include "GameCore/Models/BaseBlock.h"

namespace engine {
class Random;
}

namespace twinfall {

class PlayerSettings;

/// One level: its block records in the order its text lists them.
using LevelBlocks = std::vector<GameCore::Models::BaseBlock>;

/// A level text and where it comes from, for the log when it cannot be played.
struct CatalogueText {
    std::string_view catalogue;
    int index = 0;
    std::string_view text;
};

/// The numbers a block may hold, in the text's units (tenths of a world unit; Y in percent of the
/// spawn row). The boundary reaches 20 units below the spawn row and 80 above it.
struct LevelBounds {
    float minX = -200.0f;
    /// X + Height: the far edge of the block.
    float maxFarEdge = 800.0f;
    float minY = -100.0f;
    float maxY = 200.0f;
    float minSize = 1.0f;
    float maxWidth = 400.0f;
};

class LevelReader {
public:
    /// What any block of a level may hold.
    static constexpr LevelBounds kLevelBounds{};

    /// Splits one level text into levels at its "NewLevel" records (the separators themselves are
    /// dropped; a trailing separator adds no empty level). Throws std::exception with the reason when
    /// the text does not parse, or when a level would have no records, end in a record that makes no
    /// object, or hold a block of non-positive size or with a number outside kLevelBounds.
    static std::vector<LevelBlocks> ReadLevelText(std::string_view text);
    /// Reads each text in order and appends its levels to `levels`. A text that does not parse or
    /// breaks a rule the spawner relies on is logged at error level with its catalogue and index and
    /// left out; the others are still read.
    static void AppendLevels(std::vector<LevelBlocks>& levels, const std::vector<CatalogueText>& texts);
    /// The texts of one cycle of levels, in the order they are appended: the chosen catalogues
    /// shuffled, then three different opening levels (the list is played from its end, so these come
    /// first). Each shuffle orders the texts by a fresh random 128-bit key from `random`.
    static std::vector<CatalogueText> CycleTexts(const PlayerSettings& settings, engine::Random& random);
};

}  // namespace twinfall
