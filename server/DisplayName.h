#pragma once
// Display names as the board keeps them: valid UTF-8 in Unicode normal form C, without control,
// format or separator characters other than the plain space, runs of spaces made one, trimmed,
// at most kMaxNameLength code points. An empty result becomes "Player".

#include <cstddef>
#include <string>

namespace twinfall::board {

inline constexpr size_t kMaxNameLength = 24;
/// Bytes of a name as sent, before it is cleaned (a bound on the work of cleaning it).
inline constexpr size_t kMaxNameBytes = 256;

/// The name as kept; "" when `raw` is not valid UTF-8 or is longer than kMaxNameBytes.
std::string CleanDisplayName(const std::string& raw);

}  // namespace twinfall::board
