#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace pizzeria_services {

// Calls sodium_init once; every function below needs it. False when libsodium cannot start.
bool InitCrypto();

std::string RandomHex(std::size_t bytes);     // lower-case hexadecimal, 2 characters a byte
std::string RandomPlayerId();                 // 16 upper-case hexadecimal digits, as account ids look
std::string RandomDigits(std::size_t count);  // for codes a person types

// What the store keeps of a device's custom id, which logs its account in as a password would: "id:" and the
// hexadecimal digest of the id.
std::string CustomIdKey(std::string_view customId);
bool IsCustomIdKey(std::string_view text);

// A fixed-size digest of a secret (session ticket, recovery code): only digests are stored.
using SecretDigest = std::array<unsigned char, 32>;
SecretDigest DigestSecret(std::string_view secret);

}  // namespace pizzeria_services
