#pragma once
// What the game and the online board agree on: how an install is named, how a run is signed and
// the bounds of what is sent. An install is a random id and an Ed25519 key pair made on the
// player's machine; a run is sent as its replay file, signed over a domain tag, the install's id
// and the file's SHA-256, so a signature is good for that file and that install only, and the
// board keeps each file's digest unique, so a signed file counts once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace twinfall::board {

/// Header fields of a run's request.
inline constexpr const char* kPlayerHeader = "X-Twinfall-Player";
inline constexpr const char* kSignatureHeader = "X-Twinfall-Signature";
/// The largest replay file the board takes, in bytes (a ten-minute run is under a kilobyte).
inline constexpr size_t kMaxRunBytes = 256u * 1024u;
/// Hexadecimal characters of an install id (128 random bits).
inline constexpr size_t kPlayerIdLength = 32;

struct KeyPair {
    std::vector<uint8_t> publicKey;  // 32 bytes
    std::vector<uint8_t> secretKey;  // 64 bytes; a secret: never logged
};

/// A board's address: http:// or https://, a host, and no user name, password, space or control
/// character in it.
bool IsBoardAddress(std::string_view url);

/// What a run's signature covers before the file's SHA-256: a domain tag and the install's id,
/// each ended by a line feed.
std::string RunSignaturePrefix(const std::string& playerId);

// The web build signs and hashes through the browser (BoardBrowser.h), without libsodium.
#ifndef __EMSCRIPTEN__
/// Starts the cryptographic library; false when it cannot (the board then cannot be used).
bool InitCrypto();
KeyPair MakeKeyPair();
/// A fresh install id: 128 random bits in lower-case hexadecimal.
std::string MakePlayerId();
#endif
/// 32 lower-case hexadecimal characters.
bool IsPlayerId(std::string_view id);


std::string ToHex(const std::vector<uint8_t>& bytes);
/// Empty when `hex` is not an even number of hexadecimal characters.
std::vector<uint8_t> FromHex(std::string_view hex);

#ifndef __EMSCRIPTEN__
/// SHA-256 of `bytes`.
std::vector<uint8_t> Digest(const std::vector<uint8_t>& bytes);
/// The signature of `replay` sent by install `playerId`.
std::vector<uint8_t> SignRun(const std::vector<uint8_t>& replay, const std::string& playerId,
                             const std::vector<uint8_t>& secretKey);
bool VerifyRun(const std::vector<uint8_t>& replay, const std::string& playerId, const std::vector<uint8_t>& publicKey,
               const std::vector<uint8_t>& signature);
#endif

}  // namespace twinfall::board
