// How label text is split for the font: strokes taken out and marked on the cluster before
// them, and lines wrapped where a reader expects them to break.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextLayout.h"

using engine::StruckLine;
using engine::TextLayout;

namespace {

struct ParseCase {
    // Becomes the end of the test's name, so it must be unique in its table and made of letters
    // and digits.
    const char* name;
    std::string input;
    std::string text;
    std::vector<bool> struck;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, StrokesLeaveTheTextAndMarkTheClusterBefore) {
    const ParseCase& c = GetParam();
    const StruckLine line = TextLayout::Parse(c.input);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.struck, c.struck);
    // There is one more start than there are clusters, so the last cluster's end can be read the
    // same way as the others'.
    EXPECT_EQ(line.clusterStart.size(), line.clusterCount() + 1);
    EXPECT_EQ(line.clusterStart.back(), line.text.size());
}

// A stroke with no cluster before it is dropped, and a second one on the same cluster changes
// nothing. Each undecodable byte gives its own U+FFFD with its own flag, so the two bytes of the
// cut sequence give two. "a\xff" and "b" are separate literals because a hex escape would
// otherwise take the b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseTest,
    ::testing::Values(ParseCase{"plain", "abc", "abc", {false, false, false}},
                      ParseCase{"everyLetter", "a\u0336b\u0336", "ab", {true, true}},
                      ParseCase{"oneLetter", "ab\u0336c", "abc", {false, true, false}},
                      ParseCase{"leadingStrokeHasNothingToCross", "\u0336a", "a", {false}},
                      ParseCase{"doubledStroke", "a\u0336\u0336b", "ab", {true, false}},
                      // The acute accent belongs to the e: the stroke after it crosses the whole é.
                      ParseCase{"afterAnotherMark", "e\u0301\u0336x", "e\u0301x", {true, false}},
                      ParseCase{"cyrillic", "У\u0336р", "Ур", {true, false}},
                      ParseCase{"han", "遊\u0336戲", "遊戲", {true, false}},
                      ParseCase{"brokenBytesBecomeReplacement",
                                "a\xff"
                                "b",
                                "a\uFFFDb",
                                {false, false, false}},
                      ParseCase{"cutSequence", "a\xe6\x88", "a\uFFFD\uFFFD", {false, false, false}},
                      ParseCase{"empty", "", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

/// Ten pixels per code point, so widths are easy to read.
int TenPerCharacter(std::string_view s) {
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
    // points: the six bytes of "遊戲" give 2, a width of 20.
    for (size_t i = 0; i < s.size(); ++i) n += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    return n * 10;
}

// `width` is in the pixels of TenPerCharacter; 0 turns wrapping off.
struct WrapCase {
    const char* name;
    std::string input;
    int width;
    std::vector<std::string> lines;
};

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, BreaksWhereAllowedAndKeepsWithinTheWidth) {
    const WrapCase& c = GetParam();
    std::vector<std::string> got;
    // Only the text of each line is kept here; the flags after a break have their own test below.
    for (const StruckLine& l : TextLayout::Lines(c.input, c.width, TenPerCharacter)) got.push_back(l.text);
    EXPECT_EQ(got, c.lines);
}

// Widths ending in 5 fall between two character counts, so no case depends on an exact fit. At 75,
// "one two" takes 70 and stays whole, while "게임을 좋아한다면" would take 90 and splits at its space.
// Spaces at a break vanish from both lines, but an empty line between two newlines is kept.
INSTANTIATE_TEST_SUITE_P(Cases, WrapTest,
                         ::testing::Values(WrapCase{"fits", "one two", 100, {"one two"}},
                                           WrapCase{"noWrapWidth", "one two three four", 0, {"one two three four"}},
                                           WrapCase{"atSpaces", "one two three", 75, {"one two", "three"}},
                                           WrapCase{"spacesDoNotStartLines", "one   two", 40, {"one", "two"}},
                                           WrapCase{"betweenHanCharacters", "遊戲結束遊戲", 35, {"遊戲結", "束遊戲"}},
                                           WrapCase{"latinBesideHan", "Level遊戲", 55, {"Level", "遊戲"}},
                                           WrapCase{"betweenKana", "ゲームオーバー", 45, {"ゲームオ", "ーバー"}},
                                           // Korean is written with spaces and breaks only there.
                                           WrapCase{"koreanAtSpaces",
                                                    "당신이 우리의 게임을 좋아한다면",
                                                    75,
                                                    {"당신이 우리의", "게임을", "좋아한다면"}},
                                           WrapCase{"koreanWordWiderThanTheBox", "좋아한다면", 35, {"좋아한", "다면"}},
                                           WrapCase{
                                               "wordWiderThanTheBox", "abcdefghij", 35, {"abc", "def", "ghi", "j"}},
                                           WrapCase{"newlines", "a\n\nb", 100, {"a", "", "b"}},
                                           WrapCase{"windowsNewlines", "a\r\nb", 100, {"a", "b"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WrapTest, StrokesStayOnTheirLettersAcrossABreak) {
    // "on\u0336e two" wraps after "one": the stroke is still on the n, and the width ignores it.
    const auto lines = TextLayout::Lines("on\u0336e two", 45, TenPerCharacter);
    // Stops the test here on a wrong count, since both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "one");
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(lines[0].struck, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(lines[1].anyStruck());
}

}  // namespace
