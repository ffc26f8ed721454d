#include "player_seed.h"

#include "secure_random.h"

namespace pizzeria_services {

void SeedPlayers(Database& db, const std::string& statistic, std::size_t count,
                 const std::function<SeedPlayer(std::size_t)>& make) {
    InitCrypto();
    auto lock = db.Lock();
    Database::Transaction tx(db);
    Query seq = db.Prepare("SELECT COALESCE(MAX(seq), 0) FROM statistics");
    std::int64_t nextSeq = seq.Step() ? seq.Int(0) : 0;
    std::int64_t now = UnixNow();
    for (std::size_t i = 0; i < count; ++i) {
        SeedPlayer player = make(i);
        // Random ids could collide with an existing one; a clash is rare enough to retry.
        for (;;) {
            std::string playFabId = RandomPlayerId();
            Query exists = db.Prepare("SELECT 1 FROM accounts WHERE playfab_id = ?");
            exists.Bind(playFabId);
            if (exists.Step()) continue;
            db.Prepare("INSERT INTO accounts (playfab_id, display_name, created_at) VALUES (?, ?, ?)")
                .BindAll(playFabId, player.displayName, now)
                .Run();
            break;
        }
        std::int64_t id = db.LastInsertId();
        db.Prepare("INSERT INTO custom_ids (custom_id, account_id, linked_at) VALUES (?, ?, ?)")
            .BindAll(player.customId, id, now)
            .Run();
        db.Prepare("INSERT INTO statistics (name, account_id, value, seq) VALUES (?, ?, ?, ?)")
            .BindAll(statistic, id, player.value, ++nextSeq)
            .Run();
    }
    tx.Commit();
}

}  // namespace pizzeria_services
