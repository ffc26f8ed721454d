#pragma once
#include <cstdint>
#include <string>

#include "database.h"

namespace pizzeria_services {

// Counts failed log-ins per account and per client address in the database (so that every instance on one
// database sees the same counts). Past the limit of a fixed window, log-ins for that account or from that
// address are refused until the window ends, before any password is hashed.
class LoginThrottle {
  public:
    struct Limits {
        int perAccount = 10;
        int perAddress = 50;
        std::int64_t windowSeconds = 15 * 60;
    };
    LoginThrottle(Database& db, Limits limits) : db_(db), limits_(limits) {}

    // Seconds until a log-in for `account` from `address` is allowed again; 0 when it is allowed now. An empty
    // `account` checks and counts the address alone (registrations).
    std::int64_t RetryAfter(const std::string& account, const std::string& address);
    void Failed(const std::string& account, const std::string& address);
    void Succeeded(const std::string& account);  // the account's count starts over; the address's does not

  private:
    std::int64_t Blocked(Lease& c, const std::string& key, int limit, std::int64_t now);

    Database& db_;
    Limits limits_;
};

}  // namespace pizzeria_services
