/*
 * Reduces a locale report to a single entry by cutting views down step by step: list, encoding and
 * modifier go first, then the remaining tag is split and its first subtag picks the language. Only
 * Chinese looks at the later subtags. The views point into the caller's text, so they are used
 * only within the call.
 */
#include "texts/LanguageEntry.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace twinfall {
namespace {

std::string Lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return result;
}

// False for empty text, which sends a blank report or one starting with a separator to English.
bool IsAlpha(std::string_view text) {
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return !text.empty();
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

// Empty parts are kept: "fr-" gives "fr" and "", and an empty tag gives one empty part, so the
// result always has a front element.
std::vector<std::string_view> Subtags(std::string_view tag) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= tag.size()) {
        const auto end = tag.find_first_of("-_", start);
        const auto stop = end == std::string_view::npos ? tag.size() : end;
        parts.push_back(tag.substr(start, stop - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

LanguageEntry ChineseEntry(const std::vector<std::string_view>& subtags) {
    // Regions are only noted during the loop, because a script may still follow: "zh-TW-Hans" sets
    // traditionalRegion, then returns Simplified.
    bool simplifiedRegion = false;
    bool traditionalRegion = false;
    for (std::size_t i = 1; i < subtags.size(); ++i) {
        const std::string part = Lower(subtags[i]);
        // A four-letter subtag is a script; it decides on its own, whatever the region says.
        if (part == "hans") return LanguageEntry::ChineseSimplified;
        if (part == "hant") return LanguageEntry::ChineseTraditional;
        if (part == "cn" || part == "sg") simplifiedRegion = true;
        if (part == "tw" || part == "hk" || part == "mo") traditionalRegion = true;
    }
    if (simplifiedRegion) return LanguageEntry::ChineseSimplified;
    if (traditionalRegion) return LanguageEntry::ChineseTraditional;
    return LanguageEntry::Chinese;
}

constexpr std::array<std::pair<std::string_view, LanguageEntry>, 9> kLanguageCodes{{
    {"en", LanguageEntry::English},
    {"fr", LanguageEntry::French},
    {"de", LanguageEntry::German},
    {"es", LanguageEntry::Spanish},
    {"pt", LanguageEntry::Portuguese},
    {"ru", LanguageEntry::Russian},
    {"tr", LanguageEntry::Turkish},
    {"ja", LanguageEntry::Japanese},
    {"ko", LanguageEntry::Korean},
}};

}  // namespace

LanguageEntry LanguageEntryFor(std::string_view report) {
    std::string_view tag = Trim(report);
    // LANGUAGE-style lists ("fr_FR:en_US") name the preferred language first.
    tag = tag.substr(0, tag.find_first_of(":,"));
    tag = tag.substr(0, tag.find_first_of(".@"));
    // Cutting can expose a space: "fr , en" leaves "fr ", which IsAlpha would refuse.
    tag = Trim(tag);

    const auto subtags = Subtags(tag);
    if (subtags.empty() || !IsAlpha(subtags.front())) return LanguageEntry::English;
    const std::string language = Lower(subtags.front());

    if (language == "zh") return ChineseEntry(subtags);
    // Codes must match whole, so "fra" finds no entry and ends as English.
    for (const auto& [code, entry] : kLanguageCodes) {
        if (language == code) return entry;
    }
    return LanguageEntry::English;
}

}  // namespace twinfall
