#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database.h"
#include "leaderboard_store.h"

namespace pizzeria_services {

struct Account {
    std::int64_t id = 0;
    std::string playFabId;
    std::optional<std::string> username;
    std::optional<std::string> email;
    std::optional<std::string> passwordHash;
    std::optional<std::string> displayName;
    std::optional<std::string> contactEmail;
    std::optional<std::string> customId;  // the most recently linked device id, if any
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> lastLoginAt;
};

struct OutboxMail {
    std::int64_t id = 0;
    std::int64_t createdAt = 0;
    std::string recipient;
    std::string subject;
    std::string body;
};

// Accounts, their device ids, sessions and user data. Every method borrows its own connection.
class AccountStore {
  public:
    explicit AccountStore(Database& db) : db_(db) {}

    std::optional<Account> FindById(std::int64_t id);
    std::optional<Account> FindByUsername(const std::string& username);
    std::optional<Account> FindByEmail(const std::string& email);

    // The account that `customId` is linked to; with `create`, a new account linked to it when there is none.
    std::optional<Account> FindOrCreateByCustomId(const std::string& customId, bool create, bool& created);

    enum class Availability { Free, UsernameTaken, EmailTaken };
    Availability CheckAvailable(const std::optional<std::string>& username,
                                const std::optional<std::string>& email);
    // Creates a password account unless the name or the e-mail address was taken meanwhile.
    Availability CreateRegistered(const std::optional<std::string>& username,
                                  const std::optional<std::string>& email,
                                  const std::optional<std::string>& displayName,
                                  const std::string& passwordHash, Account& created);

    enum class LinkResult { Linked, ClaimedByAnother };
    // Links a device id; with `force` it is taken from the account that had it.
    LinkResult LinkCustomId(std::int64_t accountId, const std::string& customId, bool force);

    // Records a log-in and opens a session for it; returns the new ticket.
    std::string StartSession(std::int64_t accountId, std::int64_t lifetimeSeconds);
    // nullopt when unknown or expired. With PostgreSQL and `ranking`, the same statement reads that ranking's
    // versions into `versions`, so that a leaderboard read costs one round trip.
    std::optional<std::int64_t> SessionAccount(const std::string& ticket,
                                               const std::string* ranking = nullptr,
                                               RankingVersions* versions = nullptr);

    void SetDisplayName(std::int64_t accountId, const std::string& displayName);
    void SetContactEmail(std::int64_t accountId, const std::string& email);
    // Writes and removes user data keys in one step; returns the account's new data version.
    std::int64_t UpdateUserData(std::int64_t accountId, const std::map<std::string, std::string>& values,
                                const std::vector<std::string>& removed);
    std::map<std::string, std::string> UserData(std::int64_t accountId);

    // Queues an account-recovery mail to the account registered with `email`; false when there is none.
    // The account's earlier recovery mails still waiting go: their codes no longer work.
    std::optional<OutboxMail> QueueRecoveryMail(const std::string& email, const std::string& titleId);
    void DropOutboxMail(std::int64_t id);  // once the relay has taken it
    std::vector<OutboxMail> Outbox(std::size_t limit);
    // Sets a new password for the account that `code` was mailed to, ends its sessions and spends the code;
    // false when the code is unknown or expired.
    bool RedeemRecoveryCode(const std::string& code, const std::string& passwordHash);

    std::vector<Account> List(std::size_t limit, std::size_t offset);

  private:
    static std::optional<Account> FindWhere(Lease& c, const char* sql, const std::string& key);
    static Availability Available(Lease& c, const std::optional<std::string>& username,
                                  const std::optional<std::string>& email);
    static std::string UnusedPlayerId(Lease& c);

    Database& db_;
    std::int64_t nextPurge_ = 0;  // when expired sessions are next deleted
};

}  // namespace pizzeria_services
