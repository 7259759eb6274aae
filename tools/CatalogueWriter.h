#pragma once
// Writes a catalogue's source file: its texts as raw string literals, one level per line.

#include <string>
#include <vector>

namespace twinfall {

class CatalogueWriter {
public:
    /// Writes `<directory>/<className>.cpp` with `texts` as `className::Items`; false on failure.
    static bool Write(const std::string& directory, const std::string& className, const std::string& role,
                      const std::vector<std::string>& texts);
};

}  // namespace twinfall
