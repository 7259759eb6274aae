/*
 * Maps a request path to a file under the site's folder, together with its content type. The path
 * is first checked name by name as text, then resolved on disk, and the resolved file is compared
 * with the resolved root. Any failure on the way gives nullopt, without saying which step refused.
 */
#include "SiteFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace twinfall::board {

namespace fs = std::filesystem;

namespace {

std::string ContentType(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"},     {".mjs", "text/javascript"},
        {".wasm", "application/wasm"},         {".json", "application/json"},  {".webmanifest", "application/manifest+json"},
        {".css", "text/css"},                  {".png", "image/png"},          {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},              {".txt", "text/plain; charset=utf-8"},
    };
    const auto it = types.find(file.extension().string());
    return it == types.end() ? "application/octet-stream" : it->second;
}

}  // namespace

std::optional<SiteFile> FindSiteFile(const std::string& root, const std::string& requestPath) {
    if (root.empty() || requestPath.empty() || requestPath.front() != '/' || requestPath.size() > 1024) {
        return std::nullopt;
    }
    fs::path relative;
    size_t start = 1;
    while (start <= requestPath.size()) {
        // find gives npos for the last name, and min turns that into the end of the string.
        const size_t end = std::min(requestPath.find('/', start), requestPath.size());
        const std::string name = requestPath.substr(start, end - start);
        const bool last = end == requestPath.size();
        // An empty last name is what "/" and "/docs/" end in, so it is allowed; "//a" is refused.
        if (name.empty() && !last) return std::nullopt;
        if (name == "." || name == ".." || name.find('\\') != std::string::npos ||
            name.find('\0') != std::string::npos) {
            return std::nullopt;
        }
        if (!name.empty()) relative /= name;
        start = end + 1;
    }
    std::error_code error;
    const fs::path base = fs::canonical(root, error);
    if (error) return std::nullopt;
    // Accepts a path whose end does not exist; the canonical call below is the one that requires
    // the file.
    fs::path file = fs::weakly_canonical(base / relative, error);
    if (error) return std::nullopt;
    if (fs::is_directory(file, error)) file /= "index.html";
    // Resolved again because index.html may itself be a link.
    file = fs::canonical(file, error);
    if (error || !fs::is_regular_file(file, error)) return std::nullopt;
    // Inside the folder once links are followed.
    const auto [b, f] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    if (b != base.end()) return std::nullopt;
    return SiteFile{file.string(), ContentType(file)};
}

}  // namespace twinfall::board
