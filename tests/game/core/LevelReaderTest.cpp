// The level reader against a general JSON reader: for the built-in texts, for texts with one byte
// changed or cut short, and for a table of the awkward corners of JSON, both accept or both refuse,
// and what they accept gives the same records. The general reader's answer is worked out from its
// document tree by the rules the level format has (exact field names, numbers or true/false for
// the numeric fields, a text for the type, unknown keys skipped).

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/RootObject.h"
#include "core/data/GameObjects.h"
#include "core/data/GameObjectsAdditionally.h"
#include "core/data/GameObjectsFirst.h"

namespace {

using GameCore::Models::BaseBlock;
using Json = nlohmann::json;

/// The records a general reader finds in `text`, or nothing when the text is refused.
std::optional<std::vector<BaseBlock>> Reference(const std::string& text) {
    // Declared outside the try block so that the tree outlives it. Everything the library throws
    // while parsing derives from std::exception, including its range error for a number such as
    // 1e400.
    Json root;
    try {
        root = Json::parse(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::vector<BaseBlock> records;
    // Valid JSON without a list is accepted as zero records, not refused. This covers a missing or
    // null "blocks", a top-level array and a bare "text". is_object comes first because the lookup
    // needs an object.
    if (!root.is_object() || !root.contains("blocks") || root["blocks"].is_null()) return records;
    const Json& blocks = root["blocks"];
    if (!blocks.is_array()) return std::nullopt;
    for (const Json& item : blocks) {
        // One item of the wrong shape refuses the whole text, even when the items before it were
        // good.
        if (!item.is_object()) return std::nullopt;
        BaseBlock b;
        for (const auto& [key, value] : item.items()) {
            const bool numeric = key == "Rotation" || key == "X" || key == "Y" || key == "Width" || key == "Height";
            if (key == "Type") {
                if (!value.is_string()) return std::nullopt;
                b.Type = value.get<std::string>();
                continue;
            }
            // An unknown key is passed over whatever its value, before any check on the value's
            // kind.
            if (!numeric) continue;
            if (!value.is_number() && !value.is_boolean()) return std::nullopt;
            // true counts as 1 and false as 0, for the rotation too.
            const double number = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>();
            // A number is kept only where its field can hold it: a rotation within a turn either
            // way, the others within a float's range.
            if (!(std::fabs(number) <= std::numeric_limits<float>::max())) return std::nullopt;
            if (key == "Rotation") {
                const int limit = twinfall::RootObject::kMaxRotation;
                // The unsigned branch has to come first, because the library also calls an
                // unsigned number an integer. Read as int64_t, 18446744073709551615 would become
                // -1 and pass as a rotation.
                if (value.is_number_unsigned()) {
                    // Checked at full width before narrowing: 4294967341 is 2^32 + 45 and would
                    // turn into a plausible 45.
                    if (value.get<uint64_t>() > static_cast<uint64_t>(limit)) return std::nullopt;
                    b.Rotation = static_cast<int32_t>(value.get<uint64_t>());
                } else if (value.is_number_integer()) {
                    const int64_t i = value.get<int64_t>();
                    if (i < -limit || i > limit) return std::nullopt;
                    b.Rotation = static_cast<int32_t>(i);
                } else {
                    // A fraction inside the limit is cut toward zero, so -0.5 becomes 0.
                    if (!(number >= -limit && number <= limit)) return std::nullopt;
                    b.Rotation = static_cast<int32_t>(number);
                }
            }
            // Narrowing goes through double, so the level reader has to reach the very same float.
            // A tiny value such as 2.2e-320 becomes 0 here and is not refused.
            if (key == "X") b.X = static_cast<float>(number);
            if (key == "Y") b.Y = static_cast<float>(number);
            if (key == "Width") b.Width = static_cast<float>(number);
            if (key == "Height") b.Height = static_cast<float>(number);
        }
        records.push_back(std::move(b));
    }
    return records;
}

// Calls the JSON reader directly and not ReadLevelText, so the rules for playable levels do not
// apply: a record with nothing but an X is accepted. Any exception counts as a refusal, as in
// Reference.
std::optional<std::vector<BaseBlock>> Read(const std::string& text) {
    try {
        return twinfall::RootObject::FromJson(text).blocks;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The catalogue texts are bare arrays, while both readers look for the array under "blocks".
std::string Wrapped(std::string_view level) { return "{\"blocks\":" + std::string(level) + "}"; }

// Compares the verdicts first and then the records. The wording of a refusal is not compared.
void ExpectSameAsReference(const std::string& text) {
    const auto expected = Reference(text);
    const auto got = Read(text);
    // Leaves only this helper on a mismatch, so the caller goes on with its next text; it also
    // guards the dereferences below.
    ASSERT_EQ(got.has_value(), expected.has_value()) << (expected ? "refused: " : "accepted: ") << text;
    if (expected) {
        EXPECT_EQ(*got, *expected) << text;
    }
}

std::vector<std::string_view> BuiltInTexts() {
    std::vector<std::string_view> texts(twinfall::GameObjects::Items.begin(), twinfall::GameObjects::Items.end());
    texts.insert(texts.end(), twinfall::GameObjectsAdditionally::Items.begin(), twinfall::GameObjectsAdditionally::Items.end());
    texts.insert(texts.end(), twinfall::GameObjectsFirst::Items.begin(), twinfall::GameObjectsFirst::Items.end());
    return texts;
}

TEST(LevelReaderTest, EveryBuiltInTextReadsAsAGeneralReaderReadsIt) {
    for (std::string_view text : BuiltInTexts()) {
        const std::string wrapped = Wrapped(text);
        const auto expected = Reference(wrapped);
        // Without these two checks, both readers refusing a text, or both finding nothing in it,
        // would pass as agreement.
        ASSERT_TRUE(expected.has_value());
        ASSERT_FALSE(expected->empty());
        ExpectSameAsReference(wrapped);
    }
}

TEST(LevelReaderTest, ATextWithOneByteChangedOrCutShortIsReadOrRefusedAsAGeneralReaderDoes) {
    const auto texts = BuiltInTexts();
    // Structural characters mostly break the text, while digits, signs, "e" and "." can leave it
    // valid with another value. "\x80" is a UTF-8 continuation byte with no lead byte before it.
    const std::string replacements[] = {"\"", "{", "}", "[", "]", ",", ":", "1", "-", "e", ".", " ", "\\", "x",
                                        "\x80", "t", "n", "0", "+"};
    // A sample keeps the run short: every ninth text, and at most 37 places in each. A text of 740
    // bytes is stepped through by 1 + 740 / 37 = 21 bytes.
    for (size_t t = 0; t < texts.size(); t += 9) {
        const std::string text(texts[t]);
        for (size_t at = 0; at < text.size(); at += 1 + text.size() / 37) {
            for (const std::string& r : replacements) {
                // A fresh copy each time, so exactly one place is touched. Where the replacement
                // equals the old byte, the text simply stays valid.
                std::string changed = text;
                changed.replace(at, 1, r);
                ExpectSameAsReference(Wrapped(changed));
            }
            // Cut at 0, nothing is left of the level, and the wrapper alone, {"blocks":}, is not
            // valid JSON.
            ExpectSameAsReference(Wrapped(text.substr(0, at)));
        }
    }
}

TEST(LevelReaderTest, TheCornersOfJsonAreReadAsAGeneralReaderReadsThem) {
    const char* const texts[] = {
        // Numbers.
        R"({"blocks":[{"X":1e2,"Y":-0,"Width":0.000001,"Height":1E+2,"Rotation":-0.5,"Type":"Square"}]})",
        R"({"blocks":[{"X":123456789012345678901234567890,"Y":1.7976931348623157e308,"Width":2.2e-320}]})",
        R"({"blocks":[{"X":0.1000000000000000055511151231257827,"Y":29.799999999999997,"Width":3.0000000000000004}]})",
        R"({"blocks":[{"Rotation":18446744073709551615},{"Rotation":-9223372036854775808},{"Rotation":4294967341}]})",
        R"({"blocks":[{"Rotation":1e400}]})",
        R"({"blocks":[{"X":00}]})",
        R"({"blocks":[{"X":1.}]})",
        R"({"blocks":[{"X":.5}]})",
        R"({"blocks":[{"X":+1}]})",
        R"({"blocks":[{"X":-}]})",
        R"({"blocks":[{"X":1e}]})",
        R"({"blocks":[{"X":true,"Width":false,"Rotation":true}]})",
        // Texts.
        R"({"blocks":[{"Type":"Sq\u0075are"},{"Type":"\ud83d\ude00 \"\\\/\b\f\n\r\t"},{"Type":"é"}]})",
        R"({"blocks":[{"Type":"\ud83d"}]})",
        R"({"blocks":[{"Type":"\ude00"}]})",
        R"({"blocks":[{"Type":"\x"}]})",
        "{\"blocks\":[{\"Type\":\"a\tb\"}]}",
        "{\"blocks\":[{\"Type\":\"\xc0\xaf\"}]}",
        "{\"blocks\":[{\"Type\":\"\xed\xa0\x80\"}]}",
        "{\"blocks\":[{\"Type\":\"\xf4\x90\x80\x80\"}]}",
        "{\"blocks\":[{\"Type\":\"\xe2\x82\"}]}",
        R"({"blocks":[{"T\u0079pe":"Plus","\u0058":5}]})",
        // Shapes.
        R"({"blocks":null})",
        R"({"blocks":[]})",
        R"({"blocks":{}})",
        R"({"blocks":7})",
        R"({"blocks":[null]})",
        R"({"blocks":[[]]})",
        R"({"blocks":[{"X":null}]})",
        R"({"blocks":[{"Type":5}]})",
        R"({"blocks":[{"X":"5"}]})",
        R"({"blocks":[{"X":[1]}]})",
        R"({"blocks":[{"Type":{"a":1}}]})",
        R"({"blocks":[{"Colour":{"a":[1,{"b":[[],{}]},"x\"]"],"c":null},"X":3}]})",
        R"({"blocks":[{"Colour":[1,2,}]})",
        R"({"blocks":[{"Colour":{"a" 1}}]})",
        R"({"blocks":[{"X":1,}]})",
        R"({"blocks":[{"X":1},]})",
        R"({"blocks":[{"X":1}] ,"other":[true,false,null]})",
        R"( {"blocks" : [ { "X" : 1 , "Y" : 2 } ] } )",
        "{\"blocks\":[{\"X\":1}]}\n\r\t ",
        R"({"blocks":[{"X":1}]}x)",
        R"({"blocks":[{"X":1}]}{})",
        R"({"blocks":[{"X":1}])",
        R"({"blocks":[{"X":tru}]})",
        R"({"blocks":[{"X":nul}]})",
        R"({"blocks":[{"X":1} {"X":2}]})",
        R"({"blocks":[{"X":1,"X":2}]})",
        R"({"other":{"blocks":[{"X":1}]},"blocks":[{"X":4}]})",
        R"([{"blocks":[{"X":1}]}])",
        R"("text")",
        R"({"blocks":[{"X":1}]/**/})",
        "",
    };
    for (const char* text : texts) ExpectSameAsReference(text);
}

TEST(LevelReaderTest, DeepNestingInAnUnknownFieldIsSkipped) {
    // A reader that called itself for each bracket would need 100000 nested calls here and could
    // run out of stack, so the skip must not depend on call depth.
    const std::string deep(100000, '[');
    const std::string closed = deep + std::string(100000, ']');
    const auto records = Read(R"({"blocks":[{"Colour":)" + closed + R"(,"X":2}]})");
    ASSERT_TRUE(records.has_value());
    ASSERT_EQ(records->size(), 1u);
    // The field after the skipped value is still read, so the skip ended at exactly the right
    // bracket.
    EXPECT_EQ((*records)[0].X, 2.0f);
    // Skipping a value does not mean ignoring its errors: with the brackets left open, the text is
    // refused.
    EXPECT_FALSE(Read(R"({"blocks":[{"Colour":)" + deep + R"(,"X":2}]})").has_value());
}

}  // namespace
