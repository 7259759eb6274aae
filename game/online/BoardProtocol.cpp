/*
 * Checks board addresses, converts ids and keys to and from hexadecimal, and signs and verifies
 * runs. SignRun and VerifyRun both build their bytes through SignedMessage, so any change there
 * invalidates existing signatures. InitCrypto must succeed before keys, ids or signatures are
 * made. Web builds keep only the address, prefix and hexadecimal functions.
 */
#include "online/BoardProtocol.h"

#ifndef __EMSCRIPTEN__
#include <sodium.h>
#endif

namespace twinfall::board {

bool IsBoardAddress(std::string_view url) {
    size_t start = 0;
    if (url.rfind("http://", 0) == 0) {
        start = 7;
    } else if (url.rfind("https://", 0) == 0) {
        start = 8;
    } else {
        return false;
    }
    for (char c : url) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and would be
        // refused as control characters.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '\\') return false;
    }
    const std::string_view authority = url.substr(start, url.find_first_of("/?#", start) - start);
    return !authority.empty() && authority.find('@') == std::string_view::npos && authority[0] != ':';
}

std::string RunSignaturePrefix(const std::string& playerId) { return "twinfall run v1\n" + playerId + "\n"; }

#ifndef __EMSCRIPTEN__
namespace {
// For a 32-character id the message is 16 + 33 + 32 = 81 bytes, whatever the replay's size.
std::vector<uint8_t> SignedMessage(const std::vector<uint8_t>& replay, const std::string& playerId) {
    const std::string prefix = RunSignaturePrefix(playerId);
    std::vector<uint8_t> message(prefix.begin(), prefix.end());
    const std::vector<uint8_t> digest = Digest(replay);
    message.insert(message.end(), digest.begin(), digest.end());
    return message;
}
}  // namespace

// sodium_init answers 1 when it has already run, so repeated calls still succeed.
bool InitCrypto() { return sodium_init() >= 0; }

KeyPair MakeKeyPair() {
    KeyPair pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(pair.publicKey.data(), pair.secretKey.data());
    return pair;
}

std::string MakePlayerId() {
    // 16 random bytes become 32 digits, the length IsPlayerId demands.
    std::vector<uint8_t> bytes(kPlayerIdLength / 2);
    randombytes_buf(bytes.data(), bytes.size());
    return ToHex(bytes);
}
#endif

// Upper case is refused although FromHex reads it, so an id has a single spelling.
bool IsPlayerId(std::string_view id) {
    if (id.size() != kPlayerIdLength) return false;
    for (char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first: 0xa7 gives 'a', then '7'.
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// Empty input and malformed input both give an empty vector, so callers that care must check the
// length.
std::vector<uint8_t> FromHex(std::string_view hex) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) return {};
    std::vector<uint8_t> out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return {};
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return out;
}

#ifndef __EMSCRIPTEN__
std::vector<uint8_t> Digest(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out(crypto_hash_sha256_BYTES);
    crypto_hash_sha256(out.data(), bytes.data(), bytes.size());
    return out;
}

std::vector<uint8_t> SignRun(const std::vector<uint8_t>& replay, const std::string& playerId,
                             const std::vector<uint8_t>& secretKey) {
    // libsodium reads a fixed number of bytes from the bare pointer, so a shorter key would be
    // read past its end.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
    const std::vector<uint8_t> message = SignedMessage(replay, playerId);
    std::vector<uint8_t> signature(crypto_sign_BYTES);
    crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secretKey.data());
    return signature;
}

bool VerifyRun(const std::vector<uint8_t>& replay, const std::string& playerId, const std::vector<uint8_t>& publicKey,
               const std::vector<uint8_t>& signature) {
    // Both lengths are checked before the pointers are passed on; a wrong size simply fails
    // verification.
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) return false;
    const std::vector<uint8_t> message = SignedMessage(replay, playerId);
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), publicKey.data()) == 0;
}

#endif

}  // namespace twinfall::board
