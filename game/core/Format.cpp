/*
 * Copies the pattern in one pass from left to right, putting in values on the way; inserted text
 * is not scanned again, so a value that holds "{0}" comes out unchanged.
 */
#include "core/Format.h"

#include <vector>

namespace twinfall {

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values) {
    const std::vector<std::string_view> args(values);
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
            pattern[i + 1] <= '9') {
            const size_t index = static_cast<size_t>(pattern[i + 1] - '0');
            if (index < args.size()) {
                out += args[index];
                // Two here and one from the loop pass the whole placeholder.
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace twinfall
