#pragma once

#include <cstddef>
#include <string_view>

namespace twinfall {

/// The twelve languages the game has texts for; the order is the column order of every text table.
enum class LanguageEntry {
    English,
    French,
    German,
    Spanish,
    Portuguese,
    Russian,
    Turkish,
    Japanese,
    Korean,
    Chinese,  ///< Chinese whose report names neither script nor a region that implies one.
    ChineseSimplified,
    ChineseTraditional,
};

/// Number of entries in LanguageEntry.
inline constexpr std::size_t kLanguageEntryCount = 12;

/// Position of the entry in a text table.
constexpr std::size_t IndexOf(LanguageEntry entry) { return static_cast<std::size_t>(entry); }

/// Maps a platform language report ("fr-CA", "de_DE.UTF-8", "zh_Hant_TW", "C", "") onto an entry.
/// Language and script are case-insensitive, '-' and '_' both separate, ".encoding" and "@modifier"
/// are ignored, and only the first report of a ':' or ',' separated list counts. For Chinese the script
/// (Hans or Hant) wins over the region; CN and SG mean Simplified, TW, HK and MO mean Traditional,
/// anything else is Chinese with no script stated. Every unknown or empty report is English.
LanguageEntry LanguageEntryFor(std::string_view report);

}  // namespace twinfall
