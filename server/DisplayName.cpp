/*
 * Turns a name as sent into the form that is kept. The bytes are bounded and checked as UTF-8
 * first, then normalised, filtered in one pass over the code points, and normalised once more
 * before going back to UTF-8. Input that fails a check gives "", while sound input with nothing
 * visible left gives "Player", so a caller can tell the two apart.
 */
#include "DisplayName.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace twinfall::board {

namespace {

bool ValidUtf8(const std::string& text) {
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT moves i past the sequence it reads and sets c negative when the bytes are
        // ill-formed.
        U8_NEXT(s, i, length, c);
        if (c < 0) return false;
    }
    return true;
}

/// Characters a name never shows: controls, format characters (the direction overrides, zero
/// widths), line and paragraph separators, unassigned and private-use code points.
bool Dropped(UChar32 c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_UNASSIGNED:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string CleanDisplayName(const std::string& raw) {
    if (raw.size() > kMaxNameBytes || !ValidUtf8(raw)) return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return {};
    const icu::UnicodeString normal = nfc->normalize(icu::UnicodeString::fromUTF8(raw), status);
    if (U_FAILURE(status)) return {};

    icu::UnicodeString kept;
    int32_t count = 0;
    bool pendingSpace = false;
    for (int32_t i = 0; i < normal.length() && count < static_cast<int32_t>(kMaxNameLength);) {
        const UChar32 c = normal.char32At(i);
        // i counts UTF-16 units, two for a code point above U+FFFF, while count counts code
        // points.
        i += U16_LENGTH(c);
        // Tested before Dropped because tab and newline are control characters too: the other way
        // round "a\tb" would become "ab" instead of "a b".
        if (u_isUWhiteSpace(c)) {
            // The space is written when the next kept character arrives, so leading spaces vanish
            // and a run becomes one.
            pendingSpace = count > 0;
            continue;
        }
        if (Dropped(c)) continue;
        if (pendingSpace) {
            kept.append(UChar32{' '});
            pendingSpace = false;
            if (++count == static_cast<int32_t>(kMaxNameLength)) break;
        }
        kept.append(c);
        ++count;
    }
    // Dropping characters can bring two marks together: the result is normalised again.
    const icu::UnicodeString result = nfc->normalize(kept, status);
    if (U_FAILURE(status)) return {};
    std::string out;
    result.toUTF8String(out);
    return out.empty() ? "Player" : out;
}

}  // namespace twinfall::board
