/*
 * Writes statistic values with a sequence number that settles ties, and reads rankings back either
 * from a held top of 100 or straight from the database. A write marks the ranking as changed in
 * two ways: a version row within its transaction for PostgreSQL, and a process-wide generation
 * after the commit. Top compares the mark taken before loading with the one stored beside the held
 * ranking. Held rankings are immutable and shared, so the cache mutex covers only map access and
 * no query runs under it.
 */
#include "leaderboard_store.h"

#include <algorithm>

namespace pizzeria_services {

namespace {

constexpr auto kCacheAge = std::chrono::seconds(1);
constexpr std::size_t kMaxCached = 256;

}  // namespace

// With SQLite the counter continues from the highest stored number: 41 in the table gives 42, an
// empty table gives 1. Numbers may have gaps, as updates that change nothing also draw one; only
// their order matters.
std::int64_t LeaderboardStore::NextSeq(Lease& c) {
    if (c.dialect() == Dialect::Postgres) {
        // Several instances write: the database hands out the order.
        Query q = c.Prepare("SELECT nextval('statistics_seq')");
        return q.Step() ? q.Int(0) : 0;
    }
    if (lastSeq_ < 0) {
        Query q = c.Prepare("SELECT COALESCE(MAX(seq), 0) FROM statistics");
        lastSeq_ = q.Step() ? q.Int(0) : 0;
    }
    return ++lastSeq_;
}

// Runs on the caller's lease so that the count commits or rolls back together with the change it
// announces.
void LeaderboardStore::RankingsChanged(Lease& c, std::vector<std::string> statistics) {
    if (c.dialect() != Dialect::Postgres) return;
    // Always in the same order, so that two writers never wait for each other's rows.
    std::sort(statistics.begin(), statistics.end());
    // unique drops only neighbouring duplicates, so it depends on the sort above.
    statistics.erase(std::unique(statistics.begin(), statistics.end()), statistics.end());
    for (const std::string& name : statistics) {
        // The first change inserts version 1, while readers take a missing row as 0, so even that
        // first change is noticed.
        c.Prepare(
             "INSERT INTO ranking_versions (name, version) VALUES (?, 1) "
             "ON CONFLICT(name) DO UPDATE SET version = ranking_versions.version + 1")
            .Bind(name)
            .Run();
    }
}

void LeaderboardStore::Update(std::int64_t accountId, const std::vector<StatisticUpdate>& updates) {
    Lease c = db_.Write();
    Transaction tx(c);
    std::vector<std::string> names;
    for (const StatisticUpdate& update : updates) names.push_back(update.name);
    // Comes before the values: in PostgreSQL the version row stays locked until the commit, so a
    // second writer of the same ranking waits here before drawing its sequence numbers.
    RankingsChanged(c, names);
    // Applied in the given order, so when a batch names a statistic twice the later value stays.
    for (const StatisticUpdate& update : updates) {
        // An unchanged value keeps its place among equal values.
        std::int64_t seq = NextSeq(c);
        c.Prepare(
             "INSERT INTO statistics (name, account_id, value, seq) VALUES (?, ?, ?, ?) "
             "ON CONFLICT(name, account_id) DO UPDATE SET value = excluded.value, seq = excluded.seq "
             "WHERE statistics.value <> excluded.value")
            .BindAll(update.name, accountId, update.value, seq)
            .Run();
    }
    tx.Commit();
    // Follows the commit: raised earlier, it would let a reader load the old rows and hold them
    // under the new generation.
    db_.RankingChanged();
}

LeaderboardStore::Entries LeaderboardStore::Load(const std::string& statistic, std::int64_t start,
                                                 std::int64_t count) {
    Lease c = db_.Read();
    Entries entries;
    Query q = c.Prepare(
        "SELECT a.playfab_id, a.display_name, s.value FROM statistics s JOIN accounts a ON a.id = "
        "s.account_id "
        "WHERE s.name = ? ORDER BY s.value DESC, s.seq LIMIT ? OFFSET ?");
    q.BindAll(statistic, count, start);
    // Positions come from the offset rather than from the values: with start 20 the first row gets
    // 20, and players with equal values still get different positions.
    std::int64_t position = start;
    while (q.Step()) entries.push_back({q.Text(0), q.OptionalText(1), q.Int(2), position++});
    return entries;
}

LeaderboardStore::Entries LeaderboardStore::Top(const std::string& statistic, std::int64_t start,
                                                std::int64_t count, std::shared_ptr<const Entries>* source,
                                                const RankingVersions* known) {
    if (source) source->reset();
    // Only pages wholly inside the held top use it: start 90 with count 10 ends at 100 and does,
    // start 95 with count 10 reads the database and leaves the source null.
    if (start + count > kCachedTop) return Load(statistic, start, count);
    std::shared_ptr<const Entries> top;
    auto now = std::chrono::steady_clock::now();
    // Read the versions before loading: a write that lands during the load makes the next call load again.
    bool postgres = db_.dialect() == Dialect::Postgres;
    Cached current;
    current.generation = db_.RankingGeneration();
    current.loaded = now;
    if (postgres && known) {
        current.versions = *known;
    } else if (postgres) {
        Lease c = db_.Read();
        Query q = c.Prepare(
            "SELECT COALESCE((SELECT version FROM ranking_versions WHERE name = ?), 0), "
            "COALESCE((SELECT version FROM ranking_versions WHERE name = ''), 0)");
        q.Bind(statistic);
        if (q.Step()) {
            current.versions.statistic = q.Int(0);
            current.versions.names = q.Int(1);
        }
    }
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        auto found = cache_.find(statistic);
        if (found != cache_.end()) {
            // This reference is valid only under the lock, since another thread may clear the map;
            // copying the shared pointer keeps the ranking alive afterwards.
            const Cached& held = found->second;
            bool fresh = postgres ? held.versions.statistic == current.versions.statistic &&
                                        held.versions.names == current.versions.names
                                  : held.generation == current.generation && now - held.loaded < kCacheAge;
            if (fresh) top = held.top;
        }
    }
    if (!top) {
        // Loads the whole top whatever page was asked for, so other pages can share it. Threads
        // that miss together may each load it.
        top = std::make_shared<const Entries>(Load(statistic, 0, kCachedTop));
        current.top = top;
        std::lock_guard<std::mutex> lock(cacheMutex_);
        if (cache_.size() >= kMaxCached) cache_.clear();  // names are the client's: keep the memory bounded
        cache_[statistic] = current;
    }
    if (source) *source = top;
    // Both ends are clamped to the entries present: of 30 entries, start 20 with count 20 gives
    // the last 10, and start 50 gives none.
    auto begin = top->begin() + std::min<std::int64_t>(start, static_cast<std::int64_t>(top->size()));
    auto end = top->begin() + std::min<std::int64_t>(start + count, static_cast<std::int64_t>(top->size()));
    return Entries(begin, end);
}

std::vector<StatisticUpdate> LeaderboardStore::PlayerStatistics(std::int64_t accountId) {
    Lease c = db_.Read();
    std::vector<StatisticUpdate> statistics;
    Query q = c.Prepare("SELECT name, value FROM statistics WHERE account_id = ? ORDER BY name");
    q.Bind(accountId);
    while (q.Step()) statistics.push_back({q.Text(0), q.Int(1)});
    return statistics;
}

}  // namespace pizzeria_services
