/*
 * Runs one blocking HTTP exchange: opens the libraries, sets up a fresh easy handle, and lets
 * Collect gather the answer into the response's body. Failures come back as text in `error`, with
 * `status` still 0.
 */
#include "online/BoardHttp.h"

#include <mutex>

#include "online/BoardLibraries.h"
#include "online/BoardProtocol.h"

namespace twinfall::board {

namespace {

// 256 KiB for the largest run plus 64 KiB for what surrounds it: 327,680 bytes.
constexpr size_t kMaxResponseBytes = kMaxRunBytes + 64 * 1024;

// libcurl calls this once per piece received; returning fewer bytes than it was given makes the
// transfer fail with a write error.
size_t Collect(char* data, size_t size, size_t count, void* out) {
    auto* body = static_cast<std::string*>(out);
    const size_t n = size * count;
    if (body->size() + n > kMaxResponseBytes) return 0;  // ends the transfer
    body->append(data, n);
    return n;
}

}  // namespace

HttpResponse HttpRequest(const std::string& method, const std::string& url,
                         const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body,
                         const std::string& contentType, long timeoutSeconds) {
    HttpResponse response;
    std::string why;
    if (!OpenLibraries(&why)) {
        response.error = why;
        return response;
    }
    const Curl& c = *CurlLibrary();
    static std::once_flag started;
    // Global setup has to finish before the first easy handle; concurrent first callers wait here.
    std::call_once(started, [&c] { c.global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = c.easy_init();
    if (!curl) {
        response.error = "cannot start an HTTP request";
        return response;
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers) list = c.slist_append(list, (name + ": " + value).c_str());
    if (!contentType.empty()) list = c.slist_append(list, ("Content-Type: " + contentType).c_str());
    // An empty Expect stops libcurl from pausing a larger POST for a "100 Continue".
    list = c.slist_append(list, "Expect:");
    c.easy_setopt(curl, CURLOPT_URL, url.c_str());
    c.easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    c.easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    c.easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    c.easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5L);
    c.easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    c.easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    c.easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    c.easy_setopt(curl, CURLOPT_USERAGENT, "twinfall");
    if (method == "POST") {
        c.easy_setopt(curl, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, and the explicit size lets a replay contain zero bytes.
        c.easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        c.easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    const CURLcode rc = c.easy_perform(curl);
    // An HTTP error such as 404 still counts as CURLE_OK, so it shows in `status`, not in `error`.
    if (rc == CURLE_OK) {
        c.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else {
        response.error = c.easy_strerror(rc);
        response.body.clear();
    }
    c.slist_free_all(list);
    c.easy_cleanup(curl);
    return response;
}

}  // namespace twinfall::board
