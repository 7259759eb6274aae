// The committed level texts against the rules of the three catalogues: how many texts, how many
// entries each and in all, which kinds in exactly what numbers, the ranges of every value, the rotations used, the
// invariants the spawner relies on, no two texts alike, and the exact text format.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "core/Names.h"
#include "core/data/GameObjects.h"
#include "core/data/GameObjectsAdditionally.h"
#include "core/data/GameObjectsFirst.h"

namespace twinfalltest {
namespace {

namespace BlockKind = twinfall::BlockKind;
using GameCore::Models::BaseBlock;
using twinfall::GameController;
using twinfall::LevelBlocks;

// A closed interval; both ends are allowed values.
struct Range {
    double lo, hi;
    // The slack absorbs the error of one-decimal values held as float and widened to double: 474.1
    // may arrive as 474.100006 and still pass a limit of 474.1. It is far smaller than a step of
    // 0.1, so 474.2 fails.
    bool Holds(double v) const { return v >= lo - 1e-3 && v <= hi + 1e-3; }
};

// The expected figures of one catalogue. The texts are views, so the catalogue's own storage must
// outlive them.
struct Rules {
    const char* name;
    std::vector<std::string_view> texts;
    size_t count;
    size_t minEntries, maxEntries;
    int entries;  // in all the catalogue's texts
    // These figures must add up to `entries`, as both count the same blocks: 99 + 10 + 15 + 17 +
    // 17 = 158 for the first catalogue. Change them together.
    std::map<std::string, int> kinds;
    // The first four limits apply to every entry, `farEnd` only to the largest X + Height of each
    // text.
    Range x, y, width, height, farEnd;
    std::set<int> rotations;
};

std::vector<Rules> Catalogues() {
    using namespace twinfall;
    // Filled by position, so the order must stay that of the fields in Rules: count, fewest and
    // most entries per text, then the total.
    return {
        {"GameObjectsFirst",
         {GameObjectsFirst::Items.begin(), GameObjectsFirst::Items.end()},
         20, 4, 17, 158,
         {{BlockKind::Square, 99}, {BlockKind::Triangle, 10}, {BlockKind::GameEllipse, 15}, {BlockKind::Plus, 17}, {BlockKind::Minus, 17}},
         {-0.2, 474.1}, {-18.7, 90.4}, {10.0, 80.0}, {10.0, 80.0}, {319.9, 484.1},
         {-90, -45, 0, 45, 90, 180}},
        {"GameObjects",
         {GameObjects::Items.begin(), GameObjects::Items.end()},
         82, 5, 39, 1060,
         {{BlockKind::Square, 590}, {BlockKind::Triangle, 124}, {BlockKind::GameEllipse, 114}, {BlockKind::Plus, 119}, {BlockKind::Minus, 109}, {BlockKind::Live, 4}},
         {-50.2, 589.9}, {-58.9, 95.4}, {5.0, 80.0}, {5.0, 400.0}, {330.1, 620.1},
         {-180, -135, -90, -45, -30, 0, 30, 45, 90, 135, 180, 225}},
        {"GameObjectsAdditionally",
         {GameObjectsAdditionally::Items.begin(), GameObjectsAdditionally::Items.end()},
         40, 6, 28, 563,
         {{BlockKind::Square, 153}, {BlockKind::Triangle, 43}, {BlockKind::GameEllipse, 9}, {BlockKind::Plus, 136}, {BlockKind::Minus, 119}, {BlockKind::ChangeColor, 103}},
         {-50.2, 559.7}, {-50.2, 94.0}, {5.0, 100.0}, {5.0, 400.0}, {328.0, 599.7},
         {-180, -90, -45, 0, 45, 90, 135, 180}},
    };
}

/// The record written back in the format's own spelling.
std::string Written(const BaseBlock& b) {
    char buffer[200];
    // One decimal each, so a text holding 12.25 would come back as 12.2 and fail the comparison.
    // An overlong Type is cut at the buffer's end, which fails there too.
    std::snprintf(buffer, sizeof buffer, R"({"Rotation":%d,"X":%.1f,"Y":%.1f,"Width":%.1f,"Height":%.1f,"Type":"%s"})",
                  b.Rotation, static_cast<double>(b.X), static_cast<double>(b.Y), static_cast<double>(b.Width),
                  static_cast<double>(b.Height), b.Type.c_str());
    return buffer;
}

TEST(CatalogueRules, TheCommittedTextsKeepEveryRuleOfTheirCatalogue) {
    const std::set<std::string> endingKinds = {BlockKind::Square,      BlockKind::Plus,     BlockKind::Minus,
                                               BlockKind::GameEllipse, BlockKind::Triangle, BlockKind::ChangeColor};
    // Declared outside the loop, so a text repeated in another catalogue is caught as well.
    std::set<std::string_view> seen;
    for (const Rules& rules : Catalogues()) {
        SCOPED_TRACE(rules.name);
        EXPECT_EQ(rules.texts.size(), rules.count);
        // These tallies start afresh for each catalogue and are compared once all its texts are
        // read.
        std::map<std::string, int> kinds;
        std::set<int> rotations;
        int entries = 0;
        for (size_t i = 0; i < rules.texts.size(); ++i) {
            const std::string_view text = rules.texts[i];
            SCOPED_TRACE(testing::Message() << "text " << i);
            EXPECT_TRUE(seen.insert(text).second) << "the same text twice";
            EXPECT_EQ(text.find("NewLevel"), std::string_view::npos);
            const auto levels = GameController::ReadLevelText(text);
            // Fatal, because `levels[0]` is read next; a failure here ends the whole test, later
            // catalogues included.
            ASSERT_EQ(levels.size(), 1u) << "one level per text";
            const LevelBlocks& level = levels[0];
            EXPECT_GE(level.size(), rules.minEntries);
            EXPECT_LE(level.size(), rules.maxEntries);
            entries += static_cast<int>(level.size());

            std::string written = "[";
            double farEnd = -1e9;
            for (size_t r = 0; r < level.size(); ++r) {
                const BaseBlock& b = level[r];
                if (r) written += ',';
                written += Written(b);
                kinds[b.Type] += 1;
                rotations.insert(b.Rotation);
                EXPECT_TRUE(rules.x.Holds(b.X)) << "X " << b.X;
                EXPECT_TRUE(rules.y.Holds(b.Y)) << "Y " << b.Y;
                EXPECT_TRUE(rules.width.Holds(b.Width)) << "Width " << b.Width;
                EXPECT_TRUE(rules.height.Holds(b.Height)) << "Height " << b.Height;
                // Equal X values are allowed; only a step backwards fails.
                if (r > 0) {
                    EXPECT_GE(b.X, level[r - 1].X) << "entry " << r << " out of order";
                }
                if (b.Type == BlockKind::GameEllipse || b.Type == BlockKind::Live) {
                    EXPECT_EQ(b.Rotation, 0) << b.Type;
                }
                // X is copied from the block itself, so it alone may vary.
                if (b.Type == BlockKind::Live) {
                    EXPECT_EQ(b, (BaseBlock{0, b.X, 42.4f, 15.0f, 15.0f, BlockKind::Live}));
                }
                // The extent along X is taken from Height, not Width, and ignores rotation: X 300
                // with Height 80 ends at 380.
                farEnd = std::max(farEnd, static_cast<double>(b.X + b.Height));
            }
            // Compared character by character, so a space, another key order or an extra digit
            // fails.
            EXPECT_EQ(text, written + "]") << "the exact text format";
            EXPECT_TRUE(endingKinds.count(level.back().Type)) << level.back().Type;
            EXPECT_TRUE(rules.farEnd.Holds(farEnd)) << "far end " << farEnd;
        }

        // The kinds of the catalogue in exactly the numbers of its figures; any other kind not at all.
        for (const auto& [kind, count] : kinds) EXPECT_TRUE(rules.kinds.count(kind)) << kind << " x" << count;
        for (const auto& [kind, figure] : rules.kinds) {
            // A kind that never occurred counts as 0, so it is reported instead of making `at`
            // throw.
            EXPECT_EQ(kinds.count(kind) ? kinds.at(kind) : 0, figure) << kind;
        }
        EXPECT_EQ(entries, rules.entries);
        // Set equality works both ways: an unlisted rotation fails, and so does a listed one that
        // no entry uses. Angles are compared as written, so -180 and 180 are different.
        EXPECT_EQ(rotations, rules.rotations) << "the rotations used are the catalogue's set";
    }
}

}  // namespace
}  // namespace twinfalltest
