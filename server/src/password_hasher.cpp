/*
 * Hashes and checks passwords with libsodium, at a cost fixed when the hasher is made.
 * Construction also starts a decoy hash at that same cost, so VerifyNothing does the same work as
 * a Verify against a real hash.
 */
#include "password_hasher.h"

#include <sodium.h>

#include <stdexcept>

namespace pizzeria_services {
namespace {
std::string HashWith(unsigned long long opsLimit, std::size_t memLimit, std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit, memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}
}  // namespace

PasswordHasher::PasswordHasher(PasswordCost cost)
    : opsLimit_(cost == PasswordCost::Interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE
                                                  : crypto_pwhash_OPSLIMIT_MIN),
      memLimit_(cost == PasswordCost::Interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE
                                                  : crypto_pwhash_MEMLIMIT_MIN) {
    // The task gets copies of the limits and does not touch the object. If hashing throws there,
    // the future keeps the exception and get() in VerifyNothing rethrows it.
    decoyHash_ =
        std::async(std::launch::async, [ops = opsLimit_, mem = memLimit_] { return HashWith(ops, mem, "decoy password"); }).share();
}

std::string PasswordHasher::Hash(std::string_view password) const { return HashWith(opsLimit_, memLimit_, password); }

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    // Cost and salt are read from the hash itself, so hashes made at another cost still verify.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyNothing(std::string_view password) const {
    const std::shared_future<std::string> decoy = decoyHash_;  // a copy of its own for each thread
    Verify(decoy.get(), password);
}

}  // namespace pizzeria_services
