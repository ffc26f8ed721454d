#pragma once
#include <future>
#include <string>
#include <string_view>

#include "pizzeria_services/services_config.h"

namespace pizzeria_services {

// Argon2id password hashes in libsodium's self-describing text form. Thread-safe; call InitCrypto() first.
class PasswordHasher {
  public:
    explicit PasswordHasher(PasswordCost cost);

    std::string Hash(std::string_view password) const;  // throws std::runtime_error when out of memory
    bool Verify(const std::string& hash, std::string_view password) const;
    // Spends the time of one verification, so that an unknown account answers as slowly as a known one.
    // (The hash it verifies against is worked out on a thread of its own at construction, off the path of
    // whatever starts the server; the first such call waits for it.)
    void VerifyNothing(std::string_view password) const;

  private:
    unsigned long long opsLimit_;
    std::size_t memLimit_;
    std::shared_future<std::string> decoyHash_;
};

}  // namespace pizzeria_services
