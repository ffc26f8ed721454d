/*
 * Wraps libsodium for random identifiers and codes and for digests of secrets. InitCrypto must
 * succeed before the rest is used. DigestSecret is unkeyed, so equal input gives an equal digest
 * and a stored one can be matched again.
 */
#include "secure_random.h"

#include <sodium.h>

#include <cctype>
#include <vector>

namespace pizzeria_services {

bool InitCrypto() {
    // The static runs sodium_init once, even with concurrent callers; it returns 1 if already
    // initialised, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // One extra character for the NUL that sodium_bin2hex writes, dropped again below.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    return hex;
}

std::string RandomPlayerId() {
    std::string id = RandomHex(8);
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return id;
}

std::string RandomDigits(std::size_t count) {
    std::string digits;
    // randombytes_uniform avoids the bias a plain remainder would give.
    for (std::size_t i = 0; i < count; ++i) digits += static_cast<char>('0' + randombytes_uniform(10));
    return digits;
}

SecretDigest DigestSecret(std::string_view secret) {
    SecretDigest digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(secret.data()),
                       secret.size(), nullptr, 0);
    return digest;
}

std::string CustomIdKey(std::string_view customId) {
    SecretDigest digest = DigestSecret(customId);
    static const char* kHex = "0123456789abcdef";
    std::string key = "id:";
    for (unsigned char byte : digest) {
        key += kHex[byte >> 4];
        key += kHex[byte & 15];
    }
    return key;
}

bool IsCustomIdKey(std::string_view text) {
    // 3 + 2 * 32 = 67 characters; upper-case digits are refused.
    if (text.size() != 3 + 2 * sizeof(SecretDigest) || text.substr(0, 3) != "id:") return false;
    return text.substr(3).find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace pizzeria_services
