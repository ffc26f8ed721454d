#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "database.h"

namespace pizzeria_services {

struct LeaderboardEntry {
    std::string playFabId;
    std::optional<std::string> displayName;
    std::int64_t value = 0;
    std::int64_t position = 0;  // 0 is the top
};

// PostgreSQL: how often a ranking's values and the display names have changed, as the database counts them.
struct RankingVersions {
    std::int64_t statistic = 0;
    std::int64_t names = 0;
};

struct StatisticUpdate {
    std::string name;
    std::int64_t value = 0;
};

// Player statistics and their rankings. A player's statistic holds the last value submitted; equal values
// rank in the order they were reached.
//
// The top of each statistic is held in memory. With SQLite (one process owns the file) it is refreshed after
// any write of this process that changes a ranking, and at least once a second for the admin commands'
// writes. With PostgreSQL other instances write too: every write that changes a ranking counts up that
// statistic's version (or, for display names, the version of all) in the database, in its own transaction,
// and a held ranking serves only while both versions are unchanged.
class LeaderboardStore {
  public:
    static constexpr std::int64_t kCachedTop = 100;

    explicit LeaderboardStore(Database& db) : db_(db) {}

    // PostgreSQL: counts up the versions of `statistics` (an empty name stands for every ranking's names).
    static void RankingsChanged(Lease& c, std::vector<std::string> statistics);

    void Update(std::int64_t accountId, const std::vector<StatisticUpdate>& updates);
    using Entries = std::vector<LeaderboardEntry>;
    // Entries from `start` on, at most `count`. `source` is the held ranking they were cut from, or null when
    // they were read from the database: while the same ranking is held, an answer built from it stays right.
    // With PostgreSQL, `known` saves reading the ranking's versions when the caller read them already.
    Entries Top(const std::string& statistic, std::int64_t start, std::int64_t count,
                std::shared_ptr<const Entries>* source = nullptr, const RankingVersions* known = nullptr);
    std::vector<StatisticUpdate> PlayerStatistics(std::int64_t accountId);

  private:
    struct Cached {
        std::uint64_t generation = 0;  // SQLite
        RankingVersions versions;      // PostgreSQL
        std::chrono::steady_clock::time_point loaded;
        std::shared_ptr<const Entries> top;
    };

    Entries Load(const std::string& statistic, std::int64_t start, std::int64_t count);
    std::int64_t NextSeq(Lease& c);  // caller holds the writer

    Database& db_;
    std::int64_t lastSeq_ = -1;  // SQLite: read from the table on first use, then counted under the writer
    std::mutex cacheMutex_;
    std::map<std::string, Cached, std::less<>> cache_;
};

}  // namespace pizzeria_services
