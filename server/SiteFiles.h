#pragma once
// The web app's files under one folder. A request path is decoded by the HTTP library; here it
// is taken apart into names, and any name that is empty after the first, ".", "..", or holds a
// backslash or a NUL is refused, and the file found must still lie inside the folder once links
// are followed.

#include <optional>
#include <string>

namespace twinfall::board {

struct SiteFile {
    std::string path;
    std::string contentType;
};

/// The file that `requestPath` ("/", "/twinfall.js") names under `root`; "/" and folders give
/// their index.html. nullopt when it is not there or not allowed.
std::optional<SiteFile> FindSiteFile(const std::string& root, const std::string& requestPath);

}  // namespace twinfall::board
