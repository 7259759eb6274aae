#include "core/LevelReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Names.h"
#include "core/PlayerSettings.h"
#include "core/RootObject.h"
#include "core/data/GameObjects.h"
#include "core/data/GameObjectsAdditionally.h"
#include "core/data/GameObjectsFirst.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace twinfall {

using GameCore::Models::BaseBlock;

namespace {

/// Every keyword the spawner makes an object for.
constexpr std::array<std::string_view, 8> kObjectKinds = {
    BlockKind::Square,      BlockKind::Plus,        BlockKind::Minus, BlockKind::Triangle,
    BlockKind::GameEllipse, BlockKind::ChangeColor, BlockKind::Live,  BlockKind::Rhombus};

/// Opening levels a cycle takes, played before the others.
constexpr size_t kOpeningLevels = 3;

bool MakesObject(std::string_view type) {
    return std::find(kObjectKinds.begin(), kObjectKinds.end(), type) != kObjectKinds.end();
}

template <size_t N>
void AppendCatalogue(std::vector<CatalogueText>& pool, std::string_view catalogue,
                     const std::array<std::string_view, N>& items) {
    for (size_t i = 0; i < N; ++i) pool.push_back({catalogue, static_cast<int>(i), items[i]});
}

/// Orders `texts` by a fresh random 128-bit key each.
void Shuffle(std::vector<CatalogueText>& texts, engine::Random& random) {
    std::vector<std::pair<std::array<uint8_t, 16>, CatalogueText>> keyed;
    keyed.reserve(texts.size());
    for (const CatalogueText& text : texts) keyed.emplace_back(random.Uuid(), text);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = keyed[i].second;
}

}  // namespace

std::vector<CatalogueText> LevelReader::CycleTexts(const PlayerSettings& settings, engine::Random& random) {
    // 1. The pool of level texts.
    std::vector<CatalogueText> pool;
    pool.reserve(GameObjectsAdditionally::Items.size() + GameObjects::Items.size() + kOpeningLevels);
    // 2. The additional levels, if chosen.
    if (settings.AdditionalLevels() > 0) AppendCatalogue(pool, "GameObjectsAdditionally", GameObjectsAdditionally::Items);
    // 3. The standard levels, if chosen.
    if (settings.StandartLevels() > 0) AppendCatalogue(pool, "GameObjects", GameObjects::Items);
    // 4. Neither chosen: the standard ones.
    if (pool.empty()) AppendCatalogue(pool, "GameObjects", GameObjects::Items);
    // 5. In a random order.
    Shuffle(pool, random);
    // 6. Three of the opening levels, in a random order; they are played first.
    std::vector<CatalogueText> opening;
    AppendCatalogue(opening, "GameObjectsFirst", GameObjectsFirst::Items);
    Shuffle(opening, random);
    pool.insert(pool.end(), opening.begin(), opening.begin() + kOpeningLevels);
    return pool;
}

void LevelReader::AppendLevels(std::vector<LevelBlocks>& levels, const std::vector<CatalogueText>& texts) {
    for (const CatalogueText& source : texts) {
        try {
            std::vector<LevelBlocks> read = ReadLevelText(source.text);
            for (LevelBlocks& level : read) levels.push_back(std::move(level));
        } catch (const std::exception& error) {
            engine::Log::Error("Level " + std::to_string(source.index) + " of " + std::string(source.catalogue) +
                               " is left out: " + error.what());
        }
    }
}

std::vector<LevelBlocks> LevelReader::ReadLevelText(std::string_view text) {
    // 7.1
    std::string wrapped;
    wrapped.reserve(text.size() + 11);
    wrapped.append("{\"blocks\":").append(text).append("}");
    RootObject root = RootObject::FromJson(wrapped);
    // 7.2 to 7.4
    std::vector<LevelBlocks> levels;
    auto first = root.blocks.begin();
    for (auto it = first; it != root.blocks.end(); ++it) {
        if (it->Type != "NewLevel") continue;
        levels.emplace_back(std::make_move_iterator(first), std::make_move_iterator(it));
        first = it + 1;
    }
    if (first == root.blocks.begin()) {
        if (!root.blocks.empty()) levels.push_back(std::move(root.blocks));
    } else if (first != root.blocks.end()) {
        levels.emplace_back(std::make_move_iterator(first), std::make_move_iterator(root.blocks.end()));
    }

    // What the spawner relies on: a level that broke it would stall the run or place nothing.
    if (levels.empty()) throw std::invalid_argument("it holds no block records");
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelBlocks& l = levels[i];
        const std::string which = levels.size() > 1 ? "level " + std::to_string(i + 1) + " of the text" : "the level";
        if (l.empty()) throw std::invalid_argument(which + " holds no block records");
        if (!MakesObject(l.back().Type)) {
            throw std::invalid_argument(which + " ends in \"" + l.back().Type + "\", which makes no object");
        }
        for (const BaseBlock& b : l) {
            if (!(b.Width > 0.0f) || !(b.Height > 0.0f)) {
                throw std::invalid_argument(which + " has a \"" + b.Type + "\" block of size " +
                                            std::to_string(b.Width) + " by " + std::to_string(b.Height));
            }
            // What the builder and the boundary can hold: a block outside these is never destroyed,
            // so its level would never end; one too thin has no shape for the physics.
            const auto outside = [&](const char* field, float v, float lo, float hi) {
                if (v >= lo && v <= hi) return;
                throw std::invalid_argument(which + " has a \"" + b.Type + "\" block with " + field + " " +
                                            std::to_string(v) + ", outside " + std::to_string(lo) + " to " +
                                            std::to_string(hi));
            };
            outside("X", b.X, kLevelBounds.minX, kLevelBounds.maxFarEdge - b.Height);
            outside("Y", b.Y, kLevelBounds.minY, kLevelBounds.maxY);
            outside("Width", b.Width, kLevelBounds.minSize, kLevelBounds.maxWidth);
            outside("Height", b.Height, kLevelBounds.minSize, kLevelBounds.maxFarEdge - kLevelBounds.minX);
        }
    }
    return levels;
}

}  // namespace twinfall
