// The one UTF-8 reader and writer: what each kind of byte run at the front of a text reads as and
// how many bytes it takes, and writing every length back.

#include <gtest/gtest.h>

#include <string>

#include "engine/Utf8.h"

namespace {

using engine::utf8::Append;
using engine::utf8::DecodeFront;
using engine::utf8::Decoded;
using engine::utf8::kReplacement;

// The valid flag tells a replacement character written in the text (3 bytes, true) from one that
// stands for bad bytes, since both give the same code.
TEST(Utf8Test, ReadsOneCodePointOrTellsHowManyBadBytesToSkip) {
    struct Case {
        const char* name;
        std::string in;
        Decoded want;
    };
    // An incomplete sequence costs one byte, so reading resumes at the next: E6 97 at the end
    // skips just E6. A complete sequence with a forbidden value is skipped whole, as ED A0 80,
    // which would be U+D800. Some literals are split before an "a" because the hex escape would
    // take it as another digit.
    const Case cases[] = {
        {"ascii, the rest left", "ab", {U'a', 1, true}},
        {"two bytes", "\xC3\xA9x", {U'\u00E9', 2, true}},
        {"three bytes", "\xE6\x97\xA5", {U'\u65E5', 3, true}},
        {"four bytes", "\xF0\x9F\x98\x80", {U'\U0001F600', 4, true}},
        {"a written replacement character is a character", "\xEF\xBF\xBD", {kReplacement, 3, true}},
        {"a stray continuation byte", "\x80" "a", {kReplacement, 1, false}},
        {"a lead byte no sequence has", "\xFF", {kReplacement, 1, false}},
        {"cut off by the end", "\xE6\x97", {kReplacement, 1, false}},
        {"a continuation byte missing", "\xE6" "a\x97", {kReplacement, 1, false}},
        {"overlong: the whole sequence", "\xC0\xAF", {kReplacement, 2, false}},
        {"a surrogate half: the whole sequence", "\xED\xA0\x80", {kReplacement, 3, false}},
        {"past U+10FFFF: the whole sequence", "\xF4\x90\x80\x80", {kReplacement, 4, false}},
    };
    for (const Case& c : cases) {
        const Decoded got = DecodeFront(c.in);
        EXPECT_EQ(got.code, c.want.code) << c.name;
        EXPECT_EQ(got.length, c.want.length) << c.name;
        EXPECT_EQ(got.valid, c.want.valid) << c.name;
    }
}

TEST(Utf8Test, WritesWhatItReads) {
    // The values include both sides of two length changes: U+07FF is the last of two bytes and
    // U+0800 the first of three, U+FFFF the last of three and U+10000 the first of four.
    for (const char32_t c : {U'a', U'\u00E9', U'\u07FF', U'\u0800', U'\u65E5', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::string out;
        Append(out, c);
        const Decoded back = DecodeFront(out);
        EXPECT_TRUE(back.valid) << static_cast<unsigned>(c);
        EXPECT_EQ(back.code, c);
        EXPECT_EQ(back.length, out.size());
    }
}

}  // namespace
