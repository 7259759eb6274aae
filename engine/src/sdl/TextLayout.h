#pragma once
// How a label's UTF-8 text becomes lines for the font: U+0336 taken out and remembered as a
// strike on the cluster before it (a base character and the combining marks after it), and
// long lines broken at spaces, or beside Chinese and Japanese characters (Korean breaks at its
// spaces only).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One line as the font sees it.
struct StruckLine {
    /// UTF-8 without any U+0336; invalid bytes replaced by U+FFFD.
    std::string text;
    /// Byte offset in `text` where each cluster starts, then text.size().
    std::vector<size_t> clusterStart;
    /// The base code point of each cluster.
    std::vector<char32_t> base;
    /// Each cluster carries at least one U+0336.
    std::vector<bool> struck;

    size_t clusterCount() const { return base.size(); }
    bool anyStruck() const;
};

class TextLayout {
public:
    /// Splits one line into clusters and strikes.
    static StruckLine Parse(std::string_view utf8);
    /// Paragraphs split at '\n', each wrapped so that `measure` of a line stays within `maxWidth`
    /// where a break is allowed (0 never wraps). `measure` gives the pixel width of a UTF-8 string.
    static std::vector<StruckLine> Lines(std::string_view utf8, int maxWidth,
                                         const std::function<int(std::string_view)>& measure);
    /// CJK ideographs, kana, Hangul and full-width forms: they strike at mid-height; all but Hangul
    /// may break anywhere.
    static bool IsWide(char32_t c);
    static bool IsCombining(char32_t c);
    static bool IsKana(char32_t c);
    static bool IsHangul(char32_t c);
    /// Decodes the next code point at `pos` and moves past it; bad bytes give U+FFFD.
    static char32_t Next(std::string_view utf8, size_t& pos);
    static void Append(std::string& out, char32_t c);

private:
    static StruckLine Slice(const StruckLine& line, size_t first, size_t last);
};

}  // namespace engine
