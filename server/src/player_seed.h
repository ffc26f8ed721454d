#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "database.h"

namespace pizzeria_services {

struct SeedPlayer {
    std::string customId;
    std::string displayName;
    std::int64_t value = 0;
};

// Creates `count` device accounts, each with a display name and one value of `statistic`, in one transaction.
// For benchmarks and for trying a full leaderboard locally; `make` describes player i.
void SeedPlayers(Database& db, const std::string& statistic, std::size_t count,
                 const std::function<SeedPlayer(std::size_t)>& make);

}  // namespace pizzeria_services
