// The level texts, the three catalogues and the run's level list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "core/PlayerSettings.h"
#include "core/RootObject.h"
#include "core/data/GameObjects.h"
#include "core/data/GameObjectsAdditionally.h"
#include "core/data/GameObjectsFirst.h"

namespace twinfalltest {
namespace {

using GameCore::Models::BaseBlock;
using twinfall::GameController;
using twinfall::LevelBlocks;
namespace StoredKey = twinfall::StoredKey;

// Writes one record in the catalogues' spelling with Rotation 0 and Y 50.0 fixed, so a case varies
// just the type and the sizes it names. Record("Plus", 20.0f) gives X 20.0, Width 20.0, Height
// 40.0.
std::string Record(const char* type, float x = 10.0f, float width = 20.0f, float height = 40.0f) {
    // snprintf cuts off what does not fit, and a record cut short would be refused as broken JSON
    // instead of for the reason under test. The default record takes about 75 characters, so there
    // is room for longer type names.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, R"({"Rotation":0,"X":%.1f,"Y":50.0,"Width":%.1f,"Height":%.1f,"Type":"%s"})", x,
                  width, height, type);
    return buffer;
}

// Joins the records into one JSON array, with a comma before each record but the first. An empty
// list gives "[]", and separators go in as ordinary records.
std::string Text(const std::vector<std::string>& records) {
    std::string text = "[";
    for (size_t i = 0; i < records.size(); ++i) text += (i ? "," : "") + records[i];
    return text + "]";
}

/// The canonical writing of a parsed record: the level format's exact spelling.
std::string Canonical(const BaseBlock& b) {
    // The parsed floats are only near their decimal value, but one decimal rounds them back: the
    // float nearest 29.8 prints as 29.8. That is what lets a text be compared with its own records
    // byte for byte.
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, R"({"Rotation":%d,"X":%.1f,"Y":%.1f,"Width":%.1f,"Height":%.1f,"Type":"%s"})",
                  b.Rotation, static_cast<double>(b.X), static_cast<double>(b.Y), static_cast<double>(b.Width),
                  static_cast<double>(b.Height), b.Type.c_str());
    return buffer;
}

// The first record has its fields in reverse order plus an unknown "Colour". The second has
// "rotation":90 and "x":5.0 beside the real keys, so a reader that ignored case could end up with
// 90 and 5.0 instead of 0 and 250.0.
TEST(LevelTextTest, RecordsAreReadByExactFieldNameInAnyOrder) {
    const auto levels = GameController::ReadLevelText(
        R"([{"Type":"Plus","Height":80.0,"Width":50.0,"Y":-0.2,"X":239.9,"Rotation":-45,"Colour":"red"},)"
        R"({"rotation":90,"x":5.0,"Rotation":0,"X":250.0,"Y":1,"Width":10.0,"Height":10.0,"Type":"Square"}])");
    // The two literals form one array with no separator record, hence one level of two records.
    // Both sizes are asserted because the lines below index into them.
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0].size(), 2u);
    // The braces follow the order Rotation, X, Y, Width, Height, Type, not the order in the text.
    EXPECT_EQ(levels[0][0], (BaseBlock{-45, 239.9f, -0.2f, 50.0f, 80.0f, "Plus"}));
    // Lower-case keys are other fields: ignored.
    EXPECT_EQ(levels[0][1], (BaseBlock{0, 250.0f, 1.0f, 10.0f, 10.0f, "Square"}));
}

// A separator closes the level before it and is itself dropped: {a, b, cut, c, cut, a} gives
// levels of 2, 1 and 1 records.
TEST(LevelTextTest, NewLevelRecordsSplitATextIntoLevels) {
    const std::string a = Record("Square", 10.0f), b = Record("Plus", 20.0f), c = Record("Minus", 30.0f);
    const std::string cut = Record("NewLevel", 0.0f);
    struct Case {
        const char* name;
        std::vector<std::string> records;
        std::vector<size_t> sizes;
    };
    const Case cases[] = {
        {"no separator", {a, b, c}, {3}},
        {"one separator", {a, cut, b}, {1, 1}},
        {"two separators", {a, b, cut, c, cut, a}, {2, 1, 1}},
        {"a trailing separator adds no empty level", {a, b, cut}, {2}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto levels = GameController::ReadLevelText(Text(test.records));
        // Comparing the list of sizes checks the number of levels and the length of each at once,
        // and a failure prints both lists.
        std::vector<size_t> sizes;
        for (const auto& l : levels) sizes.push_back(l.size());
        EXPECT_EQ(sizes, test.sizes);
        for (const auto& l : levels) {
            for (const auto& block : l) EXPECT_NE(block.Type, "NewLevel");
        }
    }
    // The records keep their order and their own level.
    const auto split = GameController::ReadLevelText(Text({a, cut, b}));
    EXPECT_EQ(split[0][0].Type, "Square");
    EXPECT_EQ(split[1][0].Type, "Plus");
}

// A refusal is an exception whose message holds the reason. One bad level refuses the whole text,
// wherever in the text it stands.
TEST(LevelTextTest, TextsTheSpawnerCannotPlayAreRefusedWithTheirReason) {
    const std::string a = Record("Square"), cut = Record("NewLevel");
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // empty: the reader's own message
    };
    // The "makes no object" cases put the bad type last in a level, once just before a separator,
    // so the check has to run for every level and not only at the end of the text. The "far edge"
    // case has X 700 and Height 150: the block reaches to X + Height = 850, so its start alone
    // does not decide.
    const Case cases[] = {
        {"empty array", "[]", "no block records"},
        {"opens with a separator", Text({cut, a}), "no block records"},
        {"two separators in a row", Text({a, cut, cut, a}), "no block records"},
        {"only a separator", Text({cut}), "no block records"},
        {"last record makes no object", Text({a, Record("Star")}), "makes no object"},
        {"keyword in the wrong case", Text({a, Record("square")}), "makes no object"},
        {"a level inside the text ends badly", Text({Record("Plus"), Record("Bonus"), cut, a}), "makes no object"},
        {"zero width", Text({Record("Square", 10.0f, 0.0f), a}), "size"},
        {"negative height", Text({a, Record("Plus", 10.0f, 20.0f, -5.0f)}), "size"},
        {"missing size", Text({a, R"({"Rotation":0,"X":10.0,"Y":5.0,"Type":"Plus"})"}), "size"},
        {"not JSON", "[{\"Rotation\":0,", ""},
        {"a number as text", Text({R"({"Rotation":0,"X":"far","Y":5.0,"Width":1.0,"Height":1.0,"Type":"Plus"})"}), ""},
        {"records that are not objects", "[1,2]", ""},
        // Numbers the spawner cannot build: infinite as a float, a level that never ends, a shape too
        // thin for the physics, a rotation no whole number of degrees can hold.
        {"X beyond a float", Text({a, R"({"Rotation":0,"X":1e39,"Y":5.0,"Width":10.0,"Height":10.0,"Type":"Plus"})"}), "too large"},
        {"Y below a float", Text({R"({"Rotation":0,"X":1.0,"Y":-1e39,"Width":10.0,"Height":10.0,"Type":"Plus"})", a}), "too large"},
        {"X that never reaches the field", Text({a, R"({"Rotation":0,"X":1e30,"Y":5.0,"Width":10.0,"Height":10.0,"Type":"Plus"})"}), "X"},
        {"far edge beyond the boundary", Text({a, R"({"Rotation":0,"X":700.0,"Y":5.0,"Width":10.0,"Height":150.0,"Type":"Plus"})"}), "X"},
        {"below the boundary", Text({a, R"({"Rotation":0,"X":-250.0,"Y":5.0,"Width":10.0,"Height":10.0,"Type":"Plus"})"}), "X"},
        {"width of 3e38", Text({a, R"({"Rotation":0,"X":1.0,"Y":5.0,"Width":3e38,"Height":10.0,"Type":"Plus"})"}), "Width"},
        {"width of 1e-45", Text({a, R"({"Rotation":0,"X":1.0,"Y":5.0,"Width":1e-45,"Height":10.0,"Type":"Plus"})"}), "Width"},
        {"Y far aside", Text({a, R"({"Rotation":0,"X":1.0,"Y":1e6,"Width":10.0,"Height":10.0,"Type":"Plus"})"}), "Y"},
        {"rotation of 1e10", Text({a, R"({"Rotation":1e10,"X":1.0,"Y":5.0,"Width":10.0,"Height":10.0,"Type":"Plus"})"}), "Rotation"},
        {"rotation of 10^10 written whole", Text({a, R"({"Rotation":10000000000,"X":1.0,"Y":5.0,"Width":10.0,"Height":10.0,"Type":"Plus"})"}), "Rotation"},
        {"rotation NaN-like huge negative", Text({a, R"({"Rotation":-1e300,"X":1.0,"Y":5.0,"Width":10.0,"Height":10.0,"Type":"Plus"})"}), "Rotation"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        try {
            GameController::ReadLevelText(test.text);
            // Reached only when the text was accepted. It records the failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& error) {
            // Only a fragment of the message is compared, so its wording may change as long as the
            // reason stays in it.
            EXPECT_NE(std::string(error.what()).find(test.reason), std::string::npos) << error.what();
        }
    }
}

// ---- the catalogues ----

struct Catalogue {
    // One row of expectations for a catalogue. The bounds are hand-written, so adding or editing a
    // level may mean changing its row.
    const char* name;
    // Views into the built-in texts; the characters are not copied.
    std::vector<std::string_view> items;
    size_t count;
    size_t minEntries, maxEntries;
    // Bounds for where a level ends: the largest X + Height among its records.
    float minFarEnd, maxFarEnd;
    // The types a catalogue may use. "Live" is allowed just in GameObjects and "ChangeColor" just
    // in GameObjectsAdditionally.
    std::set<std::string> kinds;
};

std::vector<Catalogue> Catalogues() {
    using namespace twinfall;
    // The counts 20, 82 and 40 also stand behind the list sizes further down, such as 82 + 3 = 85,
    // so a change here has to be carried over there.
    return {
        {"GameObjectsFirst", {GameObjectsFirst::Items.begin(), GameObjectsFirst::Items.end()}, 20, 4, 17, 319.9f, 484.1f,
         {"Square", "Triangle", "GameEllipse", "Plus", "Minus"}},
        {"GameObjects", {GameObjects::Items.begin(), GameObjects::Items.end()}, 82, 5, 39, 330.1f, 620.1f,
         {"Square", "Triangle", "GameEllipse", "Plus", "Minus", "Live"}},
        {"GameObjectsAdditionally", {GameObjectsAdditionally::Items.begin(), GameObjectsAdditionally::Items.end()}, 40, 6,
         28, 328.0f, 599.7f, {"Square", "Triangle", "GameEllipse", "Plus", "Minus", "ChangeColor"}},
    };
}

TEST(CatalogueTest, EveryTextIsOneDistinctPlayableLevelInTheExactFormat) {
    // Shared by the three catalogues, so a text copied from one into another is found as well as a
    // repeat within one.
    std::set<std::string_view> seen;
    for (const Catalogue& catalogue : Catalogues()) {
        EXPECT_EQ(catalogue.items.size(), catalogue.count) << catalogue.name;
        for (size_t i = 0; i < catalogue.items.size(); ++i) {
            const std::string_view text = catalogue.items[i];
            SCOPED_TRACE(testing::Message() << catalogue.name << " " << i);
            EXPECT_TRUE(seen.insert(text).second) << "the same text twice";
            const auto levels = GameController::ReadLevelText(text);
            // Also shows that no built-in text holds a separator. The other tests rely on this
            // when they take just element [0] of a parsed text.
            ASSERT_EQ(levels.size(), 1u);
            const LevelBlocks& level = levels[0];
            EXPECT_GE(level.size(), catalogue.minEntries);
            EXPECT_LE(level.size(), catalogue.maxEntries);

            // Written back in the format's spelling, the records give the text itself.
            std::string canonical = "[";
            // Rebuilding the text catches what the reader lets through: another field order,
            // spaces, an unknown key, or 10 written for 10.0. All of these parse to the same
            // records but would not match here.
            for (size_t r = 0; r < level.size(); ++r) {
                if (r) canonical += ',';
                canonical += Canonical(level[r]);
            }
            EXPECT_EQ(text, canonical + "]");

            // Starts below any X the reader accepts (-250 is already refused), so the first record
            // always replaces it.
            float farEnd = -1000.0f;
            for (size_t r = 0; r < level.size(); ++r) {
                const BaseBlock& b = level[r];
                EXPECT_TRUE(catalogue.kinds.count(b.Type)) << b.Type;
                if (r > 0) {
                    // Equal X is allowed: in the sample with a life, a Square and the Live both
                    // stand at 70.0.
                    EXPECT_GE(b.X, level[r - 1].X) << "records out of order at " << r;
                }
                if (b.Type == BlockKind::GameEllipse || b.Type == BlockKind::Live) {
                    EXPECT_EQ(b.Rotation, 0);
                }
                if (b.Type == BlockKind::Live) {
                    // The record's own X is put into the expected value, so X is free while every
                    // other field of a life is fixed.
                    EXPECT_EQ(b, (BaseBlock{0, b.X, 42.4f, 15.0f, 15.0f, "Live"}));
                }
                // Height runs along X, so a block at 370.0 with Height 40.0 ends at 410.0. The
                // maximum is kept because the last record need not reach farthest.
                farEnd = std::max(farEnd, b.X + b.Height);
            }
            EXPECT_NE(level.back().Type, "Live");
            // The bounds are inclusive decimals while farEnd is a float sum, so 0.01 absorbs the
            // rounding.
            EXPECT_GE(farEnd, catalogue.minFarEnd - 0.01f);
            EXPECT_LE(farEnd, catalogue.maxFarEnd + 0.01f);
        }
    }
}

TEST(CatalogueTest, TheThreeSampleLevelsAreBuiltIn) {
    // Looked up as text, so it has to match byte for byte; the two samples below are compared as
    // parsed records.
    const std::string_view opening =
        R"([{"Rotation":0,"X":-0.2,"Y":-0.2,"Width":50.0,"Height":80.0,"Type":"Plus"},{"Rotation":0,"X":-0.2,"Y":50.0,"Width":50.0,"Height":80.0,"Type":"Minus"},{"Rotation":0,"X":239.9,"Y":49.9,"Width":50.0,"Height":80.0,"Type":"Plus"},{"Rotation":0,"X":239.9,"Y":-0.2,"Width":50.0,"Height":80.0,"Type":"Minus"}])";
    const LevelBlocks withLife = {
        {0, 29.8f, 9.9f, 10.0f, 40.0f, "Square"},  {0, 70.0f, 80.0f, 10.0f, 40.0f, "Square"},
        {0, 70.0f, 42.4f, 15.0f, 15.0f, "Live"},   {0, 159.9f, 44.7f, 10.0f, 40.0f, "Square"},
        {0, 260.1f, 19.7f, 10.0f, 40.0f, "Square"}, {0, 270.0f, 90.0f, 10.0f, 40.0f, "Square"},
        {0, 370.0f, 49.9f, 10.0f, 40.0f, "Square"},
    };
    const LevelBlocks withSwaps = {
        {0, 39.9f, -0.2f, 50.0f, 10.0f, "Plus"},         {0, 100.0f, -0.3f, 50.0f, 10.0f, "ChangeColor"},
        {0, 179.9f, 49.9f, 50.0f, 10.0f, "Minus"},       {0, 250.0f, -0.3f, 50.0f, 10.0f, "ChangeColor"},
        {0, 319.9f, 50.0f, 50.0f, 10.0f, "Plus"},        {0, 380.0f, -0.2f, 50.0f, 10.0f, "ChangeColor"},
    };
    // Parses each text of a catalogue until one equals the level. The parameter is generic so that
    // one lambda serves all three catalogues. A text that is refused would throw and fail the
    // test.
    auto holds = [](const auto& items, const LevelBlocks& level) {
        return std::any_of(items.begin(), items.end(),
                           [&](std::string_view t) { return GameController::ReadLevelText(t)[0] == level; });
    };
    const auto& first = twinfall::GameObjectsFirst::Items;
    EXPECT_NE(std::find(first.begin(), first.end(), opening), first.end());
    EXPECT_TRUE(holds(twinfall::GameObjects::Items, withLife));
    EXPECT_TRUE(holds(twinfall::GameObjectsAdditionally::Items, withSwaps));
}

// ---- the run's level list ----

using LevelListTest = GameSceneTest;

// Turns a catalogue into parsed levels in catalogue order, since a run's list holds records and
// not texts.
std::vector<LevelBlocks> LevelsOf(const auto& items) {
    std::vector<LevelBlocks> out;
    for (std::string_view t : items) out.push_back(GameController::ReadLevelText(t)[0]);
    return out;
}

// Equality covers every record of a level and their order, so a level counts as found only when it
// is whole.
bool Contains(const std::vector<LevelBlocks>& levels, const LevelBlocks& level) {
    return std::find(levels.begin(), levels.end(), level) != levels.end();
}

// Each list is the chosen catalogues plus three opening levels: 82 + 3 = 85, 40 + 3 = 43, 82 + 40
// + 3 = 125. Additional levels count as on for 1 and 5 but not for -1, and with neither setting on
// the standard catalogue is used.
TEST_F(LevelListTest, TheSettingsChooseTheCataloguesAndThreeOpeningLevelsArePlayedFirst) {
    const auto opening = LevelsOf(twinfall::GameObjectsFirst::Items);
    const auto standard = LevelsOf(twinfall::GameObjects::Items);
    const auto additional = LevelsOf(twinfall::GameObjectsAdditionally::Items);
    struct Case {
        int additionalLevels, standartLevels;
        size_t levels;
        bool withStandard, withAdditional;
    };
    const Case cases[] = {
        {0, 0, 85, true, false},  {0, 1, 85, true, false}, {1, 0, 43, false, true},
        {1, 1, 125, true, true},  {5, 0, 43, false, true}, {-1, -1, 85, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.additionalLevels << "," << c.standartLevels);
        engine::HeadlessRunner run;
        twinfall::RegisterGameScenes(run.engine());
        // A zero is not stored, so the {0, 0} case runs on a store where both keys are missing.
        if (c.additionalLevels) run.store().SetInt(StoredKey::AdditionalLevels, c.additionalLevels);
        if (c.standartLevels) run.store().SetInt(StoredKey::StandartLevels, c.standartLevels);
        run.Load(SceneName::GameScene);
        run.Frame();
        const auto& blocks = ControllerOf(run).Blocks();
        // Must stop the test on a mismatch: the sizes are unsigned, and size() - 3 on a shorter
        // list would wrap to a huge index.
        ASSERT_EQ(blocks.size(), c.levels);

        // The spawner takes from the end: the last three are three different opening levels.
        for (size_t i = blocks.size() - 3; i < blocks.size(); ++i) EXPECT_TRUE(Contains(opening, blocks[i])) << i;
        // Three comparisons cover every pair, so no opening level is drawn twice.
        EXPECT_NE(blocks[blocks.size() - 1], blocks[blocks.size() - 2]);
        EXPECT_NE(blocks[blocks.size() - 1], blocks[blocks.size() - 3]);
        EXPECT_NE(blocks[blocks.size() - 2], blocks[blocks.size() - 3]);

        // Each match adds 1. With both catalogues on, 82 + 40 = 122 accounts for all 125 levels
        // but the three opening ones.
        size_t fromStandard = 0, fromAdditional = 0;
        // Written as i + 3 rather than size() - 3 to stay clear of unsigned wrap-around; it leaves
        // out the three opening levels at the end.
        for (size_t i = 0; i + 3 < blocks.size(); ++i) {
            fromStandard += Contains(standard, blocks[i]);
            fromAdditional += Contains(additional, blocks[i]);
        }
        EXPECT_EQ(fromStandard, c.withStandard ? 82u : 0u);
        EXPECT_EQ(fromAdditional, c.withAdditional ? 40u : 0u);
    }
}

TEST_F(LevelListTest, EachRunShufflesItsOwnOrder) {
    std::vector<std::vector<LevelBlocks>> lists;
    for (uint64_t seed : {1u, 2u}) {
        engine::HeadlessOptions options;
        // Fixed seeds keep the outcome the same on every test run.
        options.seed = seed;
        engine::HeadlessRunner run(options);
        twinfall::RegisterGameScenes(run.engine());
        run.Load(SceneName::GameScene);
        run.Frame();
        // The list has to be stored by value, because the runner and its controller are gone at
        // the end of this pass.
        lists.push_back(ControllerOf(run).Blocks());
    }
    EXPECT_NE(lists[0], lists[1]);
    // The same pool underneath: the 82 standard levels in both.
    for (const auto& level : LevelsOf(twinfall::GameObjects::Items)) {
        EXPECT_TRUE(Contains(lists[0], level));
        EXPECT_TRUE(Contains(lists[1], level));
    }
}

// A build adds to the list and does not clear it: 85 levels become 85 + 85 = 170, and the first 85
// keep their places.
TEST_F(LevelListTest, ASecondBuildAppendsAFullCycleAfterWhatIsLeft) {
    GameController& gc = Start();
    // Plain auto makes a copy. A reference would compare the list with itself after the second
    // build.
    const auto before = gc.Blocks();
    gc.ParseBlocks();
    ASSERT_EQ(gc.Blocks().size(), 170u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), gc.Blocks().begin()));
}

TEST_F(LevelListTest, AnUnplayableTextIsLoggedWithItsPlaceAndLeftOutWhileTheRestIsBuilt) {
    GameController& gc = Start();
    const size_t before = gc.Blocks().size();
    // Opened after Start, so lines logged during set-up do not enter the count of two below.
    engine::LogCapture log;
    const std::string broken = Text({Record("Square"), Record("Star")});
    const std::string good = Text({Record("Square"), Record("NewLevel"), Record("Plus")});
    // Each entry is catalogue name, place in it, and text. The first text is valid JSON ending in
    // a type that makes no object, the second is broken JSON, the third holds two levels.
    gc.AppendLevels({{"GameObjects", 7, broken}, {"GameObjectsFirst", 2, "[{"}, {"GameObjectsAdditionally", 0, good}});

    ASSERT_EQ(gc.Blocks().size(), before + 2);
    // The good text's levels are appended in their own order, Square and then Plus, after the two
    // refusals.
    EXPECT_EQ(gc.Blocks().back()[0].Type, "Plus");
    const auto lines = log.lines();
    // One line for each refused text and none for the good one.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].error);
    // rfind with position 0 matches only at the start, so this is a "begins with" check.
    EXPECT_EQ(lines[0].text.rfind("Level 7 of GameObjects is left out: ", 0), 0u) << lines[0].text;
    EXPECT_NE(lines[0].text.find("\"Star\""), std::string::npos) << lines[0].text;
    EXPECT_TRUE(lines[1].error);
    EXPECT_EQ(lines[1].text.rfind("Level 2 of GameObjectsFirst is left out: ", 0), 0u) << lines[1].text;
}

}  // namespace
}  // namespace twinfalltest
