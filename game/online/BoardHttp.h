#pragma once
// One HTTP request through libcurl (opened on first use, BoardLibraries.h), waited for: the board
// provider calls it on its worker thread only. Redirects are not followed, bodies read back are bounded, and nothing is logged here.

#include <string>
#include <utility>
#include <vector>

namespace twinfall::board {

struct HttpResponse {
    /// 0 when no answer came (no network, refused, timed out); `error` then says why.
    long status = 0;
    std::string body;
    std::string error;
};

/// `method` "GET" or "POST" to `url`; `body` is sent as is with `contentType`.
HttpResponse HttpRequest(const std::string& method, const std::string& url,
                         const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body = {},
                         const std::string& contentType = {}, long timeoutSeconds = 15);

}  // namespace twinfall::board
