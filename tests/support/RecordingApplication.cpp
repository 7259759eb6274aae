/*
 * Answers requests to open an address from a list of schemes and records only those that succeed.
 */
#include "RecordingApplication.h"

namespace enginetest {

bool RecordingApplication::OpenURL(const std::string& url) {
    bool ok = openableSchemes.empty();
    for (const auto& scheme : openableSchemes) {
        // The match must start at position 0 and include the colon: "http" accepts "http:x" but
        // not "https:x".
        if (url.rfind(scheme + ":", 0) == 0) ok = true;
    }
    if (ok) openedUrls.push_back(url);
    return ok;
}

}  // namespace enginetest
