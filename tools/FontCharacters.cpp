// Writes the characters the game's texts use, one file per face of the text renderer, for the
// cut-down fonts of the browser build (web/make-fonts.py):
//   japanese.txt  every language that is not Korean or Chinese, and Japanese;
//   korean.txt, simplified.txt, traditional.txt  the texts of those languages;
//   latin.txt     every character of every file that is not Han, kana or Hangul.
// Each file also holds printable ASCII and the Latin, Greek and Cyrillic letters a player's name
// may bring, so the leaderboard's names do not turn into boxes.
// Usage: twinfall_font_chars OUTDIR

#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "TextLayout.h"
#include "texts/GameTexts.h"

namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x1100 && c <= 0x11FF) || c >= 0x20000;
}

std::set<char32_t> Base() {
    std::set<char32_t> out;
    for (char32_t c = 0x20; c < 0x7F; ++c) out.insert(c);
    for (char32_t c = 0xA0; c <= 0x24F; ++c) out.insert(c);    // Latin-1, Latin Extended-A and -B
    for (char32_t c = 0x370; c <= 0x3FF; ++c) out.insert(c);   // Greek
    for (char32_t c = 0x400; c <= 0x4FF; ++c) out.insert(c);   // Cyrillic
    for (char32_t c = 0x2010; c <= 0x2027; ++c) out.insert(c); // dashes, quotes, ellipsis
    for (char32_t c : {U'\u2212', U'\u00D7', U'\u2122', U'\u20AC'}) out.insert(c);
    return out;
}

bool Write(const std::string& path, const std::set<char32_t>& chars) {
    std::string text;
    for (char32_t c : chars) engine::TextLayout::Append(text, c);
    std::ofstream out(path, std::ios::binary);
    out << text << '\n';
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: twinfall_font_chars OUTDIR\n";
        return 2;
    }
    using twinfall::LanguageEntry;
    std::set<char32_t> japanese = Base(), korean = Base(), simplified = Base(), traditional = Base(), latin = Base();
    for (size_t l = 0; l < twinfall::kLanguageEntryCount; ++l) {
        const auto language = static_cast<LanguageEntry>(l);
        std::set<char32_t>* face = &japanese;
        if (language == LanguageEntry::Korean) face = &korean;
        if (language == LanguageEntry::ChineseSimplified) face = &simplified;
        if (language == LanguageEntry::Chinese || language == LanguageEntry::ChineseTraditional) face = &traditional;
        for (const std::string& text : twinfall::GameTexts::AllTexts(language)) {
            for (size_t pos = 0; pos < text.size();) {
                const char32_t c = engine::TextLayout::Next(text, pos);
                if (c == U'\u0336' || c < 0x20) continue;  // strokes are drawn, not looked up
                face->insert(c);
                if (!IsCjk(c)) latin.insert(c);
            }
        }
    }
    const std::string dir = argv[1];
    const bool ok = Write(dir + "/japanese.txt", japanese) && Write(dir + "/korean.txt", korean) &&
                    Write(dir + "/simplified.txt", simplified) && Write(dir + "/traditional.txt", traditional) &&
                    Write(dir + "/latin.txt", latin);
    if (!ok) {
        std::cerr << "twinfall_font_chars: cannot write into " << dir << "\n";
        return 1;
    }
    return 0;
}
