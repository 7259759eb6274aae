/*
 * Parses the built-in level texts into one list and recognises a level by its blocks alone. The
 * list is built on first use and then left as it is, since the lookup index holds pointers into
 * it. ReadBack turns objects on the field back into level coordinates, and Find can then match
 * those blocks by a hash of types, positions and sizes in tenths.
 */
#include "autopilot/LevelCatalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "core/Names.h"
#include "core/data/GameObjects.h"
#include "core/data/GameObjectsAdditionally.h"
#include "core/data/GameObjectsFirst.h"
#include "engine/GameObject.h"
#include "engine/Physics2D.h"
#include "world/Mover.h"

namespace twinfall {

namespace {

template <size_t N>
void Read(std::vector<CatalogueLevel>& out, std::string_view name, const std::array<std::string_view, N>& items) {
    for (size_t i = 0; i < N; ++i) {
        // The text is parsed before the loop pushes anything, so an item that fails to parse adds
        // no level, and later items keep their own index. Levels from one item share its index.
        try {
            for (LevelBlocks& level : GameController::ReadLevelText(items[i])) {
                out.push_back({name, static_cast<int>(i), items[i], std::move(level)});
            }
        } catch (const std::exception&) {
            // Left out; the level list logs it when a run builds its list.
        }
    }
}

// Rounding to whole tenths absorbs float noise: 1.2 and 1.2000001 both give 12.
long Tenths(float v) { return std::lround(static_cast<double>(v) * 10.0); }

}  // namespace

const std::vector<CatalogueLevel>& LevelCatalogue::All() {
    static const std::vector<CatalogueLevel> all = [] {
        std::vector<CatalogueLevel> levels;
        Read(levels, "GameObjectsFirst", GameObjectsFirst::Items);
        Read(levels, "GameObjects", GameObjects::Items);
        Read(levels, "GameObjectsAdditionally", GameObjectsAdditionally::Items);
        return levels;
    }();
    return all;
}

// The lengths HasLevelTag sorts the tags by.
static_assert(std::string_view(Tag::Live).size() == 4 && std::string_view(Tag::Grass).size() == 5 &&
              std::string_view(Tag::PlusArea).size() == 8 && std::string_view(Tag::Platform).size() == 8 &&
              std::string_view(Tag::MinusArea).size() == 9 && std::string_view(Tag::ChangeColorPlatform).size() == 19);

bool LevelCatalogue::IsLevelCopy(const engine::GameObject& o) { return !o.isTemplate() && o.GetComponent<Mover>(); }

uint64_t LevelCatalogue::Fingerprint(const LevelBlocks& blocks) {
    std::vector<std::tuple<std::string, long, long, long, long>> keys;
    keys.reserve(blocks.size());
    for (const auto& b : blocks) keys.emplace_back(b.Type, Tenths(b.X), Tenths(b.Y), Tenths(b.Width), Tenths(b.Height));
    // Sorted so that the order of the blocks does not change the hash; a repeated block still
    // counts each time.
    std::sort(keys.begin(), keys.end());
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const auto& [type, x, y, w, hh] : keys) {
        for (char c : type) mix(static_cast<uint8_t>(c));
        // Negative tenths wrap to large unsigned values, which is well defined and the same on
        // every call.
        mix(static_cast<uint64_t>(x));
        mix(static_cast<uint64_t>(y));
        mix(static_cast<uint64_t>(w));
        mix(static_cast<uint64_t>(hh));
    }
    return h;
}

const CatalogueLevel* LevelCatalogue::Find(const LevelBlocks& blocks) {
    static const std::unordered_map<uint64_t, const CatalogueLevel*> index = [] {
        std::unordered_map<uint64_t, const CatalogueLevel*> map;
        // emplace keeps the first entry, so of levels with equal fingerprints the earliest in
        // All() is found.
        for (const CatalogueLevel& level : All()) map.emplace(Fingerprint(level.blocks), &level);
        return map;
    }();
    const auto it = index.find(Fingerprint(blocks));
    return it == index.end() ? nullptr : it->second;
}

LevelBlocks LevelCatalogue::ReadBack(const std::vector<engine::GameObject*>& made, const GameController& controller) {
    // The builder puts a block's centre half its size from its corner (Y x coef, row + X / 10); a
    // turn is about the centre, so it does not move it.
    const float coef = controller.SpawnCoef();
    LevelBlocks blocks;
    for (engine::GameObject* o : made) {
        float w = 0.0f, h = 0.0f;
        if (const auto* outline = o->GetComponent<engine::Outline>(); outline && outline->points.size() >= 3) {
            // Point 2 is taken as the corner at plus half the width and height from the centre,
            // hence the doubling.
            w = 2.0f * outline->points[2].x;
            h = 2.0f * outline->points[2].y;
        } else {
            const engine::Vector3 s = o->transform().localScale();
            w = s.x;
            h = s.y;
        }
        const engine::Vector3 p = o->transform().position();
        GameCore::Models::BaseBlock b;
        b.Type = o->name();
        b.Width = static_cast<float>(std::lround(w * 100.0)) / 10.0f;
        b.Height = static_cast<float>(std::lround(h * 100.0)) / 10.0f;
        // Level X runs along world y at ten units to one, so the blocks must not have moved since
        // they were placed: a fall of 0.01 already changes X by 0.1.
        b.X = static_cast<float>(std::lround((p.y - controller.SpawnPosition.y - h * 0.5f) * 100.0)) / 10.0f;
        // Level Y runs along world x: with p.x 2.25, w 0.5 and coef 0.5, the left edge 2.0 gives Y
        // 4.0. The coefficient must not be zero.
        b.Y = static_cast<float>(std::lround((p.x - w * 0.5f) / coef * 10.0)) / 10.0f;
        blocks.push_back(std::move(b));
    }
    return blocks;
}

}  // namespace twinfall
