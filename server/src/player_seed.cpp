/*
 * Fills the database with generated players for one statistic, inside one transaction on one write
 * lease. Each round inserts an account first, because the custom id and the statistic row both
 * refer to its id. The ranking is marked as changed within the transaction, while the Database
 * object is told only after the commit, when other connections can read the new rows.
 */
#include "player_seed.h"

#include "leaderboard_store.h"
#include "secure_random.h"

namespace pizzeria_services {

void SeedPlayers(Database& db, const std::string& statistic, std::size_t count,
                 const std::function<SeedPlayer(std::size_t)>& make) {
    InitCrypto();
    Lease c = db.Write();
    Transaction tx(c);
    bool postgres = c.dialect() == Dialect::Postgres;
    std::int64_t nextSeq = 0;
    // Without a PostgreSQL sequence the rows are numbered here, on from the highest seq: with 41
    // stored, the first player gets 42.
    if (!postgres) {
        Query seq = c.Prepare("SELECT COALESCE(MAX(seq), 0) FROM statistics");
        nextSeq = seq.Step() ? seq.Int(0) : 0;
    }
    std::int64_t now = UnixNow();
    for (std::size_t i = 0; i < count; ++i) {
        SeedPlayer player = make(i);
        // Random ids could collide with an existing one; a clash is rare enough to retry.
        std::int64_t id = 0;
        // On a clash DO NOTHING returns no row, so id stays 0 and the loop tries a new random id.
        while (id == 0) {
            Query insert = c.Prepare(
                "INSERT INTO accounts (playfab_id, display_name, created_at) VALUES (?, ?, ?) "
                "ON CONFLICT(playfab_id) DO NOTHING RETURNING id");
            insert.BindAll(RandomPlayerId(), player.displayName, now);
            if (insert.Step()) id = insert.Int(0);
            insert.Run();
        }
        c.Prepare("INSERT INTO custom_ids (custom_id, account_id, linked_at) VALUES (?, ?, ?)")
            .BindAll(CustomIdKey(player.customId), id, now)
            .Run();
        if (postgres) {
            c.Prepare(
                 "INSERT INTO statistics (name, account_id, value, seq) VALUES (?, ?, ?, "
                 "nextval('statistics_seq'))")
                .BindAll(statistic, id, player.value)
                .Run();
        } else {
            c.Prepare("INSERT INTO statistics (name, account_id, value, seq) VALUES (?, ?, ?, ?)")
                .BindAll(statistic, id, player.value, ++nextSeq)
                .Run();
        }
    }
    LeaderboardStore::RankingsChanged(c, {statistic});
    tx.Commit();
    db.RankingChanged();
}

}  // namespace pizzeria_services
