/*
 * Keeps player accounts and what hangs off them in SQL tables: linked device ids, log-in sessions,
 * user data, recovery codes and queued mails. Account lookups share one column list and one row
 * reader, so the two must change together. Device ids, session tickets and recovery codes are
 * turned into digests before they are stored as keys or looked up, and callers hold the plain
 * values. Methods that change several tables group the writes in a transaction, and uniqueness
 * across server instances rests on the database's own constraints rather than on earlier checks.
 */
#include "account_store.h"

#include "leaderboard_store.h"
#include "secure_random.h"

namespace pizzeria_services {

namespace {

// ReadAccount reads these columns by position, so a new one belongs at the end or needs the
// indexes there renumbered. The trailing space lets a WHERE, JOIN or ORDER BY literal be glued on.
// The subselect picks the newest link, with rowid deciding between links made in the same second.
#define ACCOUNT_COLUMNS                                                                                   \
    "SELECT a.id, a.playfab_id, a.username, a.email, a.password_hash, a.display_name, a.contact_email, "  \
    "a.created_at, a.last_login_at, "                                                                     \
    "(SELECT c.custom_id FROM custom_ids c WHERE c.account_id = a.id ORDER BY c.linked_at DESC, c.rowid " \
    "DESC "                                                                                               \
    "LIMIT 1) FROM accounts a "

// Expects a query that starts with ACCOUNT_COLUMNS and has already been stepped onto a row.
Account ReadAccount(const Query& q) {
    Account a;
    a.id = q.Int(0);
    a.playFabId = q.Text(1);
    a.username = q.OptionalText(2);
    a.email = q.OptionalText(3);
    a.passwordHash = q.OptionalText(4);
    a.displayName = q.OptionalText(5);
    a.contactEmail = q.OptionalText(6);
    a.createdAt = q.Int(7);
    // A NULL leaves lastLoginAt empty, which keeps "no log-in recorded" apart from time 0.
    if (!q.IsNull(8)) a.lastLoginAt = q.Int(8);
    a.customId = q.OptionalText(9);
    if (a.customId && IsCustomIdKey(*a.customId)) a.customId.reset();  // only its digest is known
    return a;
}

// A device id stored in the clear by an earlier version becomes its digest the first time it is used.
void UpgradeCustomId(Lease& c, const std::string& customId, const std::string& key) {
    if (IsCustomIdKey(customId)) return;  // never read a digest as if it were an id
    c.Prepare("UPDATE custom_ids SET custom_id = ? WHERE custom_id = ?").BindAll(key, customId).Run();
}

// The recovery mail says "one hour" in fixed words, so a change here needs the same change in
// QueueRecoveryMail.
constexpr std::int64_t kRecoveryCodeSeconds = 60 * 60;
// The least time between two purges of expired sessions by the same store, so that most log-ins
// skip the DELETE.
constexpr std::int64_t kSessionPurgeSeconds = 60;

}  // namespace

// The SQL must hold exactly one placeholder, and only the first matching row is read. Running on
// the caller's lease lets a write method look up rows on the connection it is about to change.
std::optional<Account> AccountStore::FindWhere(Lease& c, const char* sql, const std::string& key) {
    Query q = c.Prepare(sql);
    q.Bind(key);
    if (!q.Step()) return std::nullopt;
    return ReadAccount(q);
}

std::optional<Account> AccountStore::FindById(std::int64_t id) {
    Lease c = db_.Read();
    Query q = c.Prepare(ACCOUNT_COLUMNS "WHERE a.id = ?");
    q.Bind(id);
    if (!q.Step()) return std::nullopt;
    return ReadAccount(q);
}

std::optional<Account> AccountStore::FindByUsername(const std::string& username) {
    Lease c = db_.Read();
    return FindWhere(c, ACCOUNT_COLUMNS "WHERE a.username = ?", username);
}

std::optional<Account> AccountStore::FindByEmail(const std::string& email) {
    Lease c = db_.Read();
    return FindWhere(c, ACCOUNT_COLUMNS "WHERE a.email = ?", email);
}

// Draws ids until one is not in the table. Callers pass the write lease they insert with, so that
// the check and the insert use the same connection.
std::string AccountStore::UnusedPlayerId(Lease& c) {
    for (;;) {
        std::string id = RandomPlayerId();
        Query q = c.Prepare("SELECT 1 FROM accounts WHERE playfab_id = ?");
        q.Bind(id);
        if (!q.Step()) return id;
    }
}

// Looks the device up by digest first, then by the plain id of an older row, and creates an
// account only when both fail. `created` turns true only after the new account and its link are
// committed.
std::optional<Account> AccountStore::FindOrCreateByCustomId(const std::string& customId, bool create,
                                                            bool& created) {
    created = false;
    // The joined table is called l because the subselect in ACCOUNT_COLUMNS already uses c. The
    // join finds the account through any of its devices, while the customId it returns is still
    // the newest one.
    const char* byCustomId = ACCOUNT_COLUMNS "JOIN custom_ids l ON l.account_id = a.id WHERE l.custom_id = ?";
    const std::string key = CustomIdKey(customId);
    bool legacy = false;
    {
        Lease reader = db_.Read();
        if (auto found = FindWhere(reader, byCustomId, key)) return found;
        // The digest check matters here: without it, a caller sending a stored digest as its id
        // would match that row directly.
        legacy = !IsCustomIdKey(customId) && FindWhere(reader, byCustomId, customId).has_value();
    }
    if (legacy) {
        Lease c = db_.Write();
        UpgradeCustomId(c, customId, key);
        // Looks again after the upgrade, on the write connection. If the row has gone in the
        // meantime, the code carries on as for an unknown device.
        if (auto found = FindWhere(c, byCustomId, key)) return found;
    }
    if (!create) return std::nullopt;

    Lease c = db_.Write();
    // The account has to be inserted first because the link needs its id. Commit is reached only
    // if the link was made, so an account that lost the race is not committed without a device.
    Transaction tx(c);
    std::int64_t now = UnixNow();
    std::int64_t id = 0;
    {
        Query account = c.Prepare("INSERT INTO accounts (playfab_id, created_at) VALUES (?, ?) RETURNING id");
        account.BindAll(UnusedPlayerId(c), now);
        if (account.Step()) id = account.Int(0);
    }
    // Another request (or another instance) may have linked the same id meanwhile: then its account counts.
    Query link = c.Prepare(
        "INSERT INTO custom_ids (custom_id, account_id, linked_at) VALUES (?, ?, ?) "
        "ON CONFLICT(custom_id) DO NOTHING RETURNING account_id");
    link.BindAll(key, id, now);
    // DO NOTHING returns no row on a conflict, so a row here means that this call made the link.
    bool linked = link.Step();
    link.Run();
    if (linked) {
        tx.Commit();
        created = true;
    }
    // The same lookup serves both outcomes: it finds the account just created, or the one that
    // another request linked first.
    return FindWhere(c, byCustomId, key);
}

AccountStore::Availability AccountStore::CheckAvailable(const std::optional<std::string>& username,
                                                        const std::optional<std::string>& email) {
    Lease c = db_.Read();
    return Available(c, username, email);
}

// The username is tested first, so when both are taken the answer is UsernameTaken. A missing
// value is not tested and cannot make the result anything but Free.
AccountStore::Availability AccountStore::Available(Lease& c, const std::optional<std::string>& username,
                                                   const std::optional<std::string>& email) {
    if (username) {
        Query q = c.Prepare("SELECT 1 FROM accounts WHERE username = ?");
        q.Bind(*username);
        if (q.Step()) return Availability::UsernameTaken;
    }
    if (email) {
        Query q = c.Prepare("SELECT 1 FROM accounts WHERE email = ?");
        q.Bind(*email);
        if (q.Step()) return Availability::EmailTaken;
    }
    return Availability::Free;
}

// The check up front gives the usual answer; the unique constraints settle a race with another
// instance. `created` is filled only when the result is Free.
AccountStore::Availability AccountStore::CreateRegistered(const std::optional<std::string>& username,
                                                          const std::optional<std::string>& email,
                                                          const std::optional<std::string>& displayName,
                                                          const std::string& passwordHash, Account& created) {
    Lease c = db_.Write();
    Availability availability = Available(c, username, email);
    if (availability != Availability::Free) return availability;
    try {
        Query insert = c.Prepare(
            "INSERT INTO accounts (playfab_id, username, email, password_hash, display_name, created_at) "
            "VALUES (?, ?, ?, ?, ?, ?) RETURNING id");
        insert.BindAll(UnusedPlayerId(c), username, email, passwordHash, displayName, UnixNow());
        std::int64_t id = insert.Step() ? insert.Int(0) : 0;
        insert.Run();
        // Reads the row back, so the caller gets the account as the table holds it, through the
        // same reader as every lookup.
        Query q = c.Prepare(ACCOUNT_COLUMNS "WHERE a.id = ?");
        q.Bind(id);
        q.Step();
        created = ReadAccount(q);
    } catch (const DatabaseError& e) {
        // Another instance took the name or the address between the check and the insert.
        if (!e.uniqueViolation()) throw;
        availability = Available(c, username, email);
        // Neither value is taken, so the violation came from something else and must not be
        // reported as success.
        if (availability == Availability::Free) throw;
        return availability;
    }
    return Availability::Free;
}

AccountStore::LinkResult AccountStore::LinkCustomId(std::int64_t accountId, const std::string& customId,
                                                    bool force) {
    Lease c = db_.Write();
    const std::string key = CustomIdKey(customId);
    // Has to come before the owner lookup, which searches by digest and would miss a row still
    // holding the plain id.
    UpgradeCustomId(c, customId, key);
    Query owner = c.Prepare("SELECT account_id FROM custom_ids WHERE custom_id = ?");
    owner.Bind(key);
    // A device that already belongs to this account passes without `force`, and the upsert then
    // renews linked_at, which makes it the account's newest device. If account 9 owns it and
    // account 7 asks, the result is ClaimedByAnother unless `force` moves the link to 7.
    if (owner.Step() && owner.Int(0) != accountId && !force) return LinkResult::ClaimedByAnother;
    c.Prepare(
         "INSERT INTO custom_ids (custom_id, account_id, linked_at) VALUES (?, ?, ?) "
         "ON CONFLICT(custom_id) DO UPDATE SET account_id = excluded.account_id, linked_at = "
         "excluded.linked_at")
        .BindAll(key, accountId, UnixNow())
        .Run();
    return LinkResult::Linked;
}

// Only the ticket's digest is stored, so the returned string is the one copy and cannot be read
// back later.
std::string AccountStore::StartSession(std::int64_t accountId, std::int64_t lifetimeSeconds) {
    std::string ticket = RandomHex(32);
    SecretDigest digest = DigestSecret(ticket);
    std::int64_t now = UnixNow();
    Lease c = db_.Write();
    Transaction tx(c);
    // nextPurge_ starts at 0, so the first log-in purges; after one at time 1000 the next waits
    // until 1060. Rows that expire in between do no harm, since SessionAccount checks the expiry
    // itself. The field is touched only while the write lease is held.
    if (now >= nextPurge_) {
        c.Prepare("DELETE FROM sessions WHERE expires_at <= ?").Bind(now).Run();
        nextPurge_ = now + kSessionPurgeSeconds;
    }
    Query insert = c.Prepare(
        "INSERT INTO sessions (ticket_hash, account_id, created_at, expires_at) VALUES (?, ?, ?, ?)");
    // The blob fills the first placeholder and BindAll the rest, so the chain must follow the
    // column order. With now 1000 and a lifetime of 3600, the session expires at 4600.
    insert.BindBlob(digest.data(), digest.size()).BindAll(accountId, now, now + lifetimeSeconds).Run();
    c.Prepare("UPDATE accounts SET last_login_at = ? WHERE id = ?").BindAll(now, accountId).Run();
    tx.Commit();
    return ticket;
}

std::optional<std::int64_t> AccountStore::SessionAccount(const std::string& ticket,
                                                         const std::string* ranking,
                                                         RankingVersions* versions) {
    SecretDigest digest = DigestSecret(ticket);
    Lease c = db_.Read();
    // On other databases, or without both pointers, the plain query below runs and `versions` is
    // left untouched, so the caller has to get the versions another way.
    if (ranking && versions && c.dialect() == Dialect::Postgres) {
        Query q = c.Prepare(
            "SELECT (SELECT account_id FROM sessions WHERE ticket_hash = ? AND expires_at > ?), "
            "COALESCE((SELECT version FROM ranking_versions WHERE name = ?), 0), "
            "COALESCE((SELECT version FROM ranking_versions WHERE name = ''), 0)");
        q.BindBlob(digest.data(), digest.size()).Bind(UnixNow()).Bind(*ranking);
        // A SELECT of bare subqueries yields a row even when the session is unknown or expired;
        // that case shows up as NULL in column 0. `versions` is written only after this test.
        if (!q.Step() || q.IsNull(0)) return std::nullopt;
        versions->statistic = q.Int(1);
        versions->names = q.Int(2);
        return q.Int(0);
    }
    Query q = c.Prepare("SELECT account_id FROM sessions WHERE ticket_hash = ? AND expires_at > ?");
    q.BindBlob(digest.data(), digest.size()).Bind(UnixNow());
    if (!q.Step()) return std::nullopt;
    return q.Int(0);
}

// The version change is part of the same transaction as the name, so neither is seen without the
// other. db_.RankingChanged() follows Commit, so whatever reacts to it can already read the new
// name.
void AccountStore::SetDisplayName(std::int64_t accountId, const std::string& displayName) {
    Lease c = db_.Write();
    Transaction tx(c);
    c.Prepare("UPDATE accounts SET display_name = ? WHERE id = ?").BindAll(displayName, accountId).Run();
    LeaderboardStore::RankingsChanged(c, {""});  // rankings show display names
    tx.Commit();
    db_.RankingChanged();
}

// This is not the address that FindByEmail and QueueRecoveryMail search; changing it leaves log-in
// and recovery as they were.
void AccountStore::SetContactEmail(std::int64_t accountId, const std::string& email) {
    Lease c = db_.Write();
    c.Prepare("UPDATE accounts SET contact_email = ? WHERE id = ?").BindAll(email, accountId).Run();
}

std::int64_t AccountStore::UpdateUserData(std::int64_t accountId,
                                          const std::map<std::string, std::string>& values,
                                          const std::vector<std::string>& removed) {
    Lease c = db_.Write();
    Transaction tx(c);
    std::int64_t now = UnixNow();
    for (const auto& [key, value] : values) {
        c.Prepare(
             "INSERT INTO user_data (account_id, key, value, updated_at) VALUES (?, ?, ?, ?) "
             "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value, updated_at = "
             "excluded.updated_at")
            .BindAll(accountId, key, value, now)
            .Run();
    }
    // Deletes run after the writes, so a key that is in both `values` and `removed` ends up gone.
    for (const std::string& key : removed)
        c.Prepare("DELETE FROM user_data WHERE account_id = ? AND key = ?").BindAll(accountId, key).Run();
    // The version rises by one for each call, however many keys it carries and even when it
    // carries none.
    c.Prepare("UPDATE accounts SET data_version = data_version + 1 WHERE id = ?").Bind(accountId).Run();
    Query version = c.Prepare("SELECT data_version FROM accounts WHERE id = ?");
    version.Bind(accountId);
    // The result is 0 when no account has this id.
    std::int64_t result = version.Step() ? version.Int(0) : 0;
    tx.Commit();
    return result;
}

std::map<std::string, std::string> AccountStore::UserData(std::int64_t accountId) {
    Lease c = db_.Read();
    std::map<std::string, std::string> data;
    Query q = c.Prepare("SELECT key, value FROM user_data WHERE account_id = ?");
    q.Bind(accountId);
    while (q.Step()) data[q.Text(0)] = q.Text(1);
    return data;
}

std::optional<OutboxMail> AccountStore::QueueRecoveryMail(const std::string& email, const std::string& titleId) {
    std::string code = RandomDigits(8);
    SecretDigest digest = DigestSecret(code);
    Lease c = db_.Write();
    std::optional<Account> account = FindWhere(c, ACCOUNT_COLUMNS "WHERE a.email = ?", email);
    // Nothing has been written yet, so an unknown address leaves earlier codes and mails alone.
    if (!account) return std::nullopt;
    const std::string subject = "Pizzeria account recovery";

    std::int64_t now = UnixNow();
    // An account can be registered with an address but no username, hence the fallback greeting.
    std::string body = "Hello " + account->username.value_or("player") +
                       ",\n\nsomeone asked to reset the password of your Pizzeria account" +
                       (titleId.empty() ? std::string() : " (title " + titleId + ")") +
                       ".\nYour recovery code is " + code +
                       "; it is valid for one hour. Give it to Pizzeria support to choose a new password.\n" +
                       "If you did not ask for this, ignore this mail: your password is unchanged.\n";
    Transaction tx(c);
    // Clears expired codes of every account and all codes of this one, so that an account has at
    // most one working code.
    c.Prepare("DELETE FROM recovery_codes WHERE expires_at <= ? OR account_id = ?")
        .BindAll(now, account->id)
        .Run();
    Query code_row =
        c.Prepare("INSERT INTO recovery_codes (code_hash, account_id, expires_at) VALUES (?, ?, ?)");
    code_row.BindBlob(digest.data(), digest.size()).BindAll(account->id, now + kRecoveryCodeSeconds).Run();
    // The subject marks which waiting mails are recovery mails. If its wording changes, mails
    // queued under the old wording are no longer replaced.
    c.Prepare("DELETE FROM outbox WHERE recipient = ? AND subject = ?").BindAll(*account->email, subject).Run();
    c.Prepare("INSERT INTO outbox (created_at, recipient, subject, body) VALUES (?, ?, ?, ?)")
        .BindAll(now, *account->email, subject, body)
        .Run();
    // Read before Commit on the same connection, so the highest id for this recipient is that of
    // the row just inserted. The caller can pass it to DropOutboxMail.
    Query id = c.Prepare("SELECT MAX(id) FROM outbox WHERE recipient = ?");
    id.Bind(*account->email);
    OutboxMail mail{id.Step() ? id.Int(0) : 0, now, *account->email, subject, body};
    tx.Commit();
    return mail;
}

void AccountStore::DropOutboxMail(std::int64_t id) {
    Lease c = db_.Write();
    c.Prepare("DELETE FROM outbox WHERE id = ?").Bind(id).Run();
}

std::vector<OutboxMail> AccountStore::Outbox(std::size_t limit) {
    Lease c = db_.Read();
    std::vector<OutboxMail> mails;
    Query q =
        c.Prepare("SELECT id, created_at, recipient, subject, body FROM outbox ORDER BY id DESC LIMIT ?");
    q.Bind(static_cast<std::int64_t>(limit));
    while (q.Step()) mails.push_back({q.Int(0), q.Int(1), q.Text(2), q.Text(3), q.Text(4)});
    return mails;
}

// Expects a finished hash, not a password. An unknown or expired code returns before anything is
// changed.
bool AccountStore::RedeemRecoveryCode(const std::string& code, const std::string& passwordHash) {
    SecretDigest digest = DigestSecret(code);
    Lease c = db_.Write();
    Query find = c.Prepare("SELECT account_id FROM recovery_codes WHERE code_hash = ? AND expires_at > ?");
    find.BindBlob(digest.data(), digest.size()).Bind(UnixNow());
    if (!find.Step()) return false;
    std::int64_t accountId = find.Int(0);
    // The new password, the end of the sessions and the removal of the codes take effect together;
    // otherwise an old session could outlive the password change, or a code could be used twice.
    Transaction tx(c);
    c.Prepare("UPDATE accounts SET password_hash = ? WHERE id = ?").BindAll(passwordHash, accountId).Run();
    c.Prepare("DELETE FROM sessions WHERE account_id = ?").Bind(accountId).Run();
    c.Prepare("DELETE FROM recovery_codes WHERE account_id = ?").Bind(accountId).Run();
    tx.Commit();
    return true;
}

std::vector<Account> AccountStore::List(std::size_t limit, std::size_t offset) {
    Lease c = db_.Read();
    std::vector<Account> accounts;
    // Ordering by id keeps pages steady: accounts added later appear at the end and do not shift
    // earlier offsets.
    Query q = c.Prepare(ACCOUNT_COLUMNS "ORDER BY a.id LIMIT ? OFFSET ?");
    q.BindAll(static_cast<std::int64_t>(limit), static_cast<std::int64_t>(offset));
    while (q.Step()) accounts.push_back(ReadAccount(q));
    return accounts;
}

}  // namespace pizzeria_services
