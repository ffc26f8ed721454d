/*
 * Counts failed logins per account and per address in one table, each within a window that opens
 * at the first failure. RetryAfter only reads these counts and turns them into seconds to wait;
 * Failed raises them and removes ended windows, and Succeeded drops the account's count. The state
 * is in the database, so it outlives the process.
 */
#include "login_throttle.h"

#include <algorithm>
#include <vector>

namespace pizzeria_services {

namespace {

// The prefixes keep an account and an address with the same text from sharing a row.
std::string AccountKey(const std::string& account) {
    return "account:" + account;
}

std::string AddressKey(const std::string& address) {
    return "address:" + address;
}

}  // namespace

// Gives the seconds left in the window, or 0 when the key is not blocked. With a window of 300
// seconds begun at 1000 and the limit reached, a call at 1100 gives 200 and one at 1300 gives 0.
std::int64_t LoginThrottle::Blocked(Lease& c, const std::string& key, int limit, std::int64_t now) {
    Query q = c.Prepare("SELECT window_start, failures FROM login_failures WHERE key = ?");
    q.Bind(key);
    if (!q.Step()) return 0;
    std::int64_t ends = q.Int(0) + limits_.windowSeconds;
    return q.Int(1) >= limit && ends > now ? ends - now : 0;
}

std::int64_t LoginThrottle::RetryAfter(const std::string& account, const std::string& address) {
    std::int64_t now = UnixNow();
    Lease c = db_.Read();
    std::int64_t byAddress = Blocked(c, AddressKey(address), limits_.perAddress, now);
    if (account.empty()) return byAddress;
    // The longer of the two waits counts, as both limits must have cleared.
    return std::max(Blocked(c, AccountKey(account), limits_.perAccount, now), byAddress);
}

void LoginThrottle::Failed(const std::string& account, const std::string& address) {
    std::int64_t now = UnixNow();
    Lease c = db_.Write();
    Transaction tx(c);
    // A window that has ended starts over with this failure.
    std::vector<std::string> keys = {AddressKey(address)};
    if (!account.empty()) keys.push_back(AccountKey(account));
    for (const std::string& key : keys) {
        // Here excluded.window_start is the current time. Both CASE expressions see the row as it
        // was before the update, so count and start are renewed together or not at all.
        c.Prepare(
             "INSERT INTO login_failures (key, window_start, failures) VALUES (?, ?, 1) "
             "ON CONFLICT(key) DO UPDATE SET "
             "failures = CASE WHEN login_failures.window_start + ? <= excluded.window_start THEN 1 "
             "ELSE login_failures.failures + 1 END, "
             "window_start = CASE WHEN login_failures.window_start + ? <= excluded.window_start "
             "THEN excluded.window_start ELSE login_failures.window_start END")
            .BindAll(key, now, limits_.windowSeconds, limits_.windowSeconds)
            .Run();
    }
    // Uses the same end condition as the update, so the rows just written survive as long as the
    // window is longer than zero.
    c.Prepare("DELETE FROM login_failures WHERE window_start + ? <= ?")
        .BindAll(limits_.windowSeconds, now)
        .Run();
    tx.Commit();
}

// The address keeps its count, so logging in to one account does not wipe out failures made
// against others from there.
void LoginThrottle::Succeeded(const std::string& account) {
    Lease c = db_.Write();
    c.Prepare("DELETE FROM login_failures WHERE key = ?").Bind(AccountKey(account)).Run();
}

}  // namespace pizzeria_services
