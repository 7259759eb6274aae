/*
 * Generates a C++ source file that defines a catalogue's array of level texts. The number of texts
 * becomes part of the array's type, so the declaration in the included header must have the same
 * size.
 */
#include "CatalogueWriter.h"

#include <fstream>

namespace twinfall {

bool CatalogueWriter::Write(const std::string& directory, const std::string& className, const std::string& role,
                            const std::vector<std::string>& texts) {
    // Replaces an existing file; the directory must already exist, as the stream does not create
    // it.
    std::ofstream out(directory + "/" + className + ".cpp", std::ios::trunc);
    if (!out) return false;
    out << "// " << role << ", one level per line. Written by the level authoring tool\n"
        << "// (tools/, run by scripts/make-levels.sh): change the designer there, not these lines.\n\n"
        << "#include \"core/data/" << className << ".h\"\n\n"
        << "namespace twinfall {\n\n"
        << "const std::array<std::string_view, " << texts.size() << "> " << className << "::Items = {\n";
    // Raw literals take quotes and backslashes as they are, but a text must not contain a closing
    // parenthesis followed by a double quote, which would end the literal early.
    for (const std::string& text : texts) out << "    R\"(" << text << ")\",\n";
    out << "};\n\n}  // namespace twinfall\n";
    return static_cast<bool>(out);
}

}  // namespace twinfall
