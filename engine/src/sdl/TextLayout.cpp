/*
 * Turns UTF-8 text into lines that fit a width, keeping combining marks with their base character
 * and strike-through as a flag beside the text. Lines splits at newlines, has Parse cut each
 * paragraph into clusters, then wraps by cluster index and copies each piece out with Slice.
 * Widths come from the caller's measure function, so nothing here depends on a font.
 */
#include "TextLayout.h"

#include <algorithm>

#include "engine/Utf8.h"

namespace engine {

namespace {
// Lies inside the first range of IsCombining, so Parse has to test for it before that check or the
// stroke would stay in the text.
constexpr char32_t kStroke = 0x0336;
}  // namespace

bool StruckLine::anyStruck() const { return std::find(struck.begin(), struck.end(), true) != struck.end(); }

char32_t TextLayout::Next(std::string_view s, size_t& pos) {
    const utf8::Decoded d = utf8::DecodeFront(s.substr(pos));
    pos += d.length;
    return d.code;
}

void TextLayout::Append(std::string& out, char32_t c) { utf8::Append(out, c); }

bool TextLayout::IsCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A;
}

bool TextLayout::IsKana(char32_t c) { return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }

bool TextLayout::IsHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF);
}

// Includes Hangul, which the line breaker in Lines excludes again because Korean breaks at spaces.
bool TextLayout::IsWide(char32_t c) {
    return IsKana(c) || IsHangul(c) || (c >= 0x2E80 && c <= 0x303F) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

// The stroke becomes a flag on the cluster before it: "a", U+0336, "b" gives text "ab", struck
// {true, false} and clusterStart {0, 1, 2}.
StruckLine TextLayout::Parse(std::string_view utf8) {
    StruckLine line;
    line.text.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t c = Next(utf8, pos);
        if (c == kStroke) {
            // A stroke with nothing before it has nothing to cross.
            if (!line.struck.empty()) line.struck.back() = true;
            continue;
        }
        // A combining mark at the very start has no base to join, so it opens a cluster itself.
        if (!IsCombining(c) || line.base.empty()) {
            line.clusterStart.push_back(line.text.size());
            line.base.push_back(c);
            line.struck.push_back(false);
        }
        Append(line.text, c);
    }
    // One extra entry marks the end of the text, so clusterStart[k + 1] is valid for the last
    // cluster too.
    line.clusterStart.push_back(line.text.size());
    return line;
}

// Takes clusters first up to but not including last, which may equal the cluster count; byte
// offsets are rebased to the new text.
StruckLine TextLayout::Slice(const StruckLine& line, size_t first, size_t last) {
    StruckLine out;
    const size_t from = line.clusterStart[first];
    const size_t to = line.clusterStart[last];
    out.text = line.text.substr(from, to - from);
    for (size_t i = first; i < last; ++i) {
        out.clusterStart.push_back(line.clusterStart[i] - from);
        out.base.push_back(line.base[i]);
        out.struck.push_back(line.struck[i]);
    }
    out.clusterStart.push_back(out.text.size());
    return out;
}

std::vector<StruckLine> TextLayout::Lines(std::string_view utf8, int maxWidth,
                                          const std::function<int(std::string_view)>& measure) {
    std::vector<StruckLine> lines;
    size_t start = 0;
    while (true) {
        const size_t end = utf8.find('\n', start);
        std::string_view paragraph =
            utf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        StruckLine whole = Parse(paragraph);
        const size_t n = whole.clusterCount();
        // An empty paragraph still yields a line, which keeps blank lines; a maxWidth of zero or
        // less turns wrapping off.
        if (maxWidth <= 0 || n == 0 || measure(whole.text) <= maxWidth) {
            lines.push_back(std::move(whole));
        } else {
            const auto isSpace = [&](size_t i) { return whole.base[i] == ' ' || whole.base[i] == 0x3000; };
            // A line may end before cluster k at a space, or where a Chinese or Japanese character
            // is on either side. Korean writes spaces between its words and breaks only there.
            const auto anywhere = [&](size_t i) { return IsWide(whole.base[i]) && !IsHangul(whole.base[i]); };
            // Needs k of at least 1, and tests k == n first because base has no entry there.
            const auto breakable = [&](size_t k) {
                return k == n || isSpace(k - 1) || isSpace(k) || anywhere(k - 1) || anywhere(k);
            };
            const auto width = [&](size_t a, size_t b) {
                return measure(std::string_view(whole.text)
                                   .substr(whole.clusterStart[a], whole.clusterStart[b] - whole.clusterStart[a]));
            };
            size_t first = 0;
            while (first < n) {
                size_t fit = first + 1;  // at least one cluster per line
                while (fit < n && width(first, fit + 1) <= maxWidth) ++fit;
                // With clusters 10 wide and a maxWidth of 40, "ab cd" fits 4 clusters, backs up to
                // cut 3 after the space, and gives "ab" and "cd".
                size_t cut = fit;
                if (fit < n) {
                    while (cut > first + 1 && !breakable(cut)) --cut;
                    if (!breakable(cut)) cut = fit;  // one word wider than the box: break inside it
                }
                // Spaces around the break are dropped from both lines.
                size_t lineEnd = cut;
                while (lineEnd > first + 1 && isSpace(lineEnd - 1)) --lineEnd;
                lines.push_back(Slice(whole, first, lineEnd));
                first = cut;
                while (first < n && isSpace(first)) ++first;
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
