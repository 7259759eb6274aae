#include "online/BoardProtocol.h"

#include <sodium.h>

namespace twinfall::board {

namespace {
constexpr std::string_view kRunTag = "twinfall run v1";

std::vector<uint8_t> SignedMessage(const std::vector<uint8_t>& replay, const std::string& playerId) {
    std::vector<uint8_t> message(kRunTag.begin(), kRunTag.end());
    message.push_back('\n');
    message.insert(message.end(), playerId.begin(), playerId.end());
    message.push_back('\n');
    const std::vector<uint8_t> digest = Digest(replay);
    message.insert(message.end(), digest.begin(), digest.end());
    return message;
}
}  // namespace

bool InitCrypto() { return sodium_init() >= 0; }

KeyPair MakeKeyPair() {
    KeyPair pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(pair.publicKey.data(), pair.secretKey.data());
    return pair;
}

std::string MakePlayerId() {
    std::vector<uint8_t> bytes(kPlayerIdLength / 2);
    randombytes_buf(bytes.data(), bytes.size());
    return ToHex(bytes);
}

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
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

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

std::vector<uint8_t> Digest(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out(crypto_hash_sha256_BYTES);
    crypto_hash_sha256(out.data(), bytes.data(), bytes.size());
    return out;
}

std::vector<uint8_t> SignRun(const std::vector<uint8_t>& replay, const std::string& playerId,
                             const std::vector<uint8_t>& secretKey) {
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES) return {};
    const std::vector<uint8_t> message = SignedMessage(replay, playerId);
    std::vector<uint8_t> signature(crypto_sign_BYTES);
    crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), secretKey.data());
    return signature;
}

bool VerifyRun(const std::vector<uint8_t>& replay, const std::string& playerId, const std::vector<uint8_t>& publicKey,
               const std::vector<uint8_t>& signature) {
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || signature.size() != crypto_sign_BYTES) return false;
    const std::vector<uint8_t> message = SignedMessage(replay, playerId);
    return crypto_sign_verify_detached(signature.data(), message.data(), message.size(), publicKey.data()) == 0;
}

}  // namespace twinfall::board
