#pragma once
#include <cstdint>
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

struct StatisticUpdate {
    std::string name;
    std::int64_t value = 0;
};

// Player statistics and their rankings. A player's statistic holds the last value submitted; equal values
// rank in the order they were reached.
class LeaderboardStore {
  public:
    explicit LeaderboardStore(Database& db) : db_(db) {}

    void Update(std::int64_t accountId, const std::vector<StatisticUpdate>& updates);
    std::vector<LeaderboardEntry> Top(const std::string& statistic, std::int64_t start, std::int64_t count);
    std::vector<StatisticUpdate> PlayerStatistics(std::int64_t accountId);

  private:
    std::int64_t NextSeq();  // caller holds the lock

    Database& db_;
    std::int64_t lastSeq_ = -1;  // read from the table on first use
};

}  // namespace pizzeria_services
