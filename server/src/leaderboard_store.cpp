#include "leaderboard_store.h"

namespace pizzeria_services {

std::int64_t LeaderboardStore::NextSeq() {
    if (lastSeq_ < 0) {
        Query q = db_.Prepare("SELECT COALESCE(MAX(seq), 0) FROM statistics");
        lastSeq_ = q.Step() ? q.Int(0) : 0;
    }
    return ++lastSeq_;
}

void LeaderboardStore::Update(std::int64_t accountId, const std::vector<StatisticUpdate>& updates) {
    auto lock = db_.Lock();
    Database::Transaction tx(db_);
    for (const StatisticUpdate& update : updates) {
        // An unchanged value keeps its place among equal values.
        db_.Prepare(
               "INSERT INTO statistics (name, account_id, value, seq) VALUES (?, ?, ?, ?) "
               "ON CONFLICT(name, account_id) DO UPDATE SET value = excluded.value, seq = excluded.seq "
               "WHERE statistics.value <> excluded.value")
            .BindAll(update.name, accountId, update.value, NextSeq())
            .Run();
    }
    tx.Commit();
}

std::vector<LeaderboardEntry> LeaderboardStore::Top(const std::string& statistic, std::int64_t start,
                                                    std::int64_t count) {
    auto lock = db_.Lock();
    std::vector<LeaderboardEntry> entries;
    Query q = db_.Prepare(
        "SELECT a.playfab_id, a.display_name, s.value FROM statistics s JOIN accounts a ON a.id = "
        "s.account_id "
        "WHERE s.name = ? ORDER BY s.value DESC, s.seq LIMIT ? OFFSET ?");
    q.BindAll(statistic, count, start);
    std::int64_t position = start;
    while (q.Step()) entries.push_back({q.Text(0), q.OptionalText(1), q.Int(2), position++});
    return entries;
}

std::vector<StatisticUpdate> LeaderboardStore::PlayerStatistics(std::int64_t accountId) {
    auto lock = db_.Lock();
    std::vector<StatisticUpdate> statistics;
    Query q = db_.Prepare("SELECT name, value FROM statistics WHERE account_id = ? ORDER BY name");
    q.Bind(accountId);
    while (q.Step()) statistics.push_back({q.Text(0), q.Int(1)});
    return statistics;
}

}  // namespace pizzeria_services
