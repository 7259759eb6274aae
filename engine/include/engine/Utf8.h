#pragma once
// Reading and writing UTF-8 one code point at a time.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

/// What stands in for bytes that are not a character.
inline constexpr char32_t kReplacement = 0xFFFD;

/// The code point at the front of a text and the bytes it takes.
struct Decoded {
    char32_t code = kReplacement;
    size_t length = 1;
    /// False when the bytes are not well-formed UTF-8; `code` is then U+FFFD.
    bool valid = false;
};

/// Reads the sequence at the start of `s`, which is not empty. Ill-formed bytes give U+FFFD: a stray
/// or missing continuation byte, a bad lead byte or a cut sequence takes one byte; an overlong form,
/// a surrogate or a value past U+10FFFF takes its whole sequence.
Decoded DecodeFront(std::string_view s);

/// Appends `c` (at most U+10FFFF) as UTF-8.
void Append(std::string& out, char32_t c);

}  // namespace engine::utf8
