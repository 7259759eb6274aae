#pragma once
// The browser's side of the online board (web build only): requests through the page's fetch and
// the install's key through WebCrypto's Ed25519, which signs in the very format libsodium checks.
// Nothing here waits: every call returns at once and its answer comes later, on the main thread,
// between frames. Redirects are not followed, no cookie or credential is sent, answers are
// bounded, and nothing is logged here.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "online/BoardHttp.h"

namespace twinfall::board {

using Answer = std::function<void(const HttpResponse&)>;

/// `method` "GET" or "POST" to `url` (http or https only); `body` is sent as is with `contentType`.
void FetchLater(const std::string& method, const std::string& url,
                const std::vector<std::pair<std::string, std::string>>& headers, const std::string& body,
                const std::string& contentType, long timeoutMilliseconds, Answer answer);

/// A new install: its random id and its Ed25519 key as libsodium keeps it (the 32-byte seed, then
/// the 32-byte public key); on failure (no WebCrypto, an insecure page) `error` says why.
struct Install {
    std::string id;
    std::vector<uint8_t> secretKey;
    std::string error;
};
void MakeInstallLater(std::function<void(const Install&)> made);

/// The signature of `replay` sent by install `playerId` (see BoardProtocol.h), or empty with `error`.
void SignRunLater(const std::vector<uint8_t>& replay, const std::string& playerId,
                  const std::vector<uint8_t>& secretKey,
                  std::function<void(const std::vector<uint8_t>& signature, const std::string& error)> signed_);

/// While one is set, every request made is tied to `failed`: when a handler of its answer throws,
/// the error is logged and `failed` is called, so that whoever waited for that chain of answers
/// can go on (the board provider's queue moves to its next job). Set before a job starts its first
/// request; an empty function ties later requests to nothing.
void SetFailureHandler(std::function<void()> failed);

/// The page's own origin ("https://host:port"), or "" when it is no http or https page.
std::string PageOrigin();

}  // namespace twinfall::board
