// The browser build ships fonts cut down to the game's texts. Every character of every text must
// be in the face its language is drawn with, or in the Latin fallback; a text changed or added
// without the fonts being made again shows as boxes on the web, and fails here instead.

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextLayout.h"
#include "texts/GameTexts.h"

namespace {

using twinfall::GameTexts;
using twinfall::LanguageEntry;

const std::string kDir = TWINFALL_WEB_FONTS_DIR;

/// The face of the collection each language is drawn with (0 Japanese, 1 Korean, 2 Simplified,
/// 3 Traditional Chinese); labels with kana or Hangul take the Japanese or Korean face.
long FaceOf(LanguageEntry language) {
    switch (language) {
        case LanguageEntry::Korean:
            return 1;
        case LanguageEntry::ChineseSimplified:
            return 2;
        case LanguageEntry::Chinese:
        case LanguageEntry::ChineseTraditional:
            return 3;
        default:
            return 0;
    }
}

class WebFonts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        for (long f = 0; f < 4; ++f) {
            faces_.push_back(TTF_OpenFontIndex((kDir + "/TwinfallCJK-Regular.ttc").c_str(), 24, f));
            ASSERT_NE(faces_.back(), nullptr) << "face " << f << ": " << TTF_GetError();
        }
        fallback_ = TTF_OpenFont((kDir + "/TwinfallLatin-Regular.ttf").c_str(), 24);
        ASSERT_NE(fallback_, nullptr) << TTF_GetError();
    }
    void TearDown() override {
        for (TTF_Font* f : faces_) {
            if (f) TTF_CloseFont(f);
        }
        if (fallback_) TTF_CloseFont(fallback_);
        TTF_Quit();
    }
    std::vector<TTF_Font*> faces_;
    TTF_Font* fallback_ = nullptr;
};

TEST_F(WebFonts, HoldEveryCharacterOfEveryTextInEveryLanguage) {
    std::vector<std::string> missing;
    size_t checked = 0;
    for (size_t l = 0; l < twinfall::kLanguageEntryCount; ++l) {
        const auto language = static_cast<LanguageEntry>(l);
        for (const std::string& text : GameTexts::AllTexts(language)) {
            long face = FaceOf(language);
            std::vector<char32_t> chars;
            for (size_t pos = 0; pos < text.size();) {
                const char32_t c = engine::TextLayout::Next(text, pos);
                if (engine::TextLayout::IsKana(c)) face = 0;
                if (engine::TextLayout::IsHangul(c)) face = 1;
                chars.push_back(c);
            }
            for (char32_t c : chars) {
                if (c < 0x20 || c == U'\u0336') continue;  // line breaks; strokes are drawn
                ++checked;
                if (TTF_GlyphIsProvided32(faces_[static_cast<size_t>(face)], c) ||
                    TTF_GlyphIsProvided32(fallback_, c)) {
                    continue;
                }
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                missing.push_back("language " + std::to_string(l) + ", face " + std::to_string(face) + ": " + code +
                                  " in \"" + text + "\"");
            }
        }
    }
    EXPECT_GT(checked, 1000u);
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters missing, the first: " << missing.front();
}

}  // namespace
