// The statistics calls of ClientApi: submitting values and reading a ranking.
#include <cstdint>
#include <limits>

#include "client_api.h"
#include "request_fields.h"

namespace pizzeria_services {

namespace {

// Failing names are recorded in the caller's field list rather than thrown, so one answer can name
// several faulty fields. The limit counts what Utf8Length returns, not bytes.
constexpr std::size_t kMaxStatisticNameLength = 50;
constexpr std::size_t kMaxUpdatesPerCall = 25;
// Equals LeaderboardStore::kCachedTop, so the largest page from position 0 can still be cut from
// the held ranking; the same page from position 1 goes to the database.
constexpr std::int64_t kMaxResultsCount = 100;
constexpr std::int64_t kDefaultResultsCount = 10;
constexpr std::size_t kMaxCachedBoards = 1024;

void CheckStatisticName(RequestFields& fields, const char* field, const std::string& name) {
    if (name.empty() || Utf8Length(name) > kMaxStatisticNameLength)
        fields.Add(field, "StatisticName must be between 1 and " + std::to_string(kMaxStatisticNameLength) +
                              " characters.");
}

}  // namespace

// The batch is all or nothing: errors from every item are gathered first, and ThrowIfErrors stands
// before the store is called, so one bad update keeps the others from being written.
Json ClientApi::UpdatePlayerStatistics(const Request& request) {
    std::int64_t accountId = RequireSession(request);
    RequestFields fields(request.body);
    const Json* statistics = fields.Array("Statistics");
    // Added only while no error is recorded, so a Statistics field already reported for another
    // reason is not also called missing.
    if (!statistics && !fields.HasErrors()) fields.Add("Statistics", "The Statistics field is required.");

    std::vector<StatisticUpdate> updates;
    if (statistics) {
        if (statistics->empty() || statistics->size() > kMaxUpdatesPerCall)
            fields.Add("Statistics", "Statistics must hold between 1 and " +
                                         std::to_string(kMaxUpdatesPerCall) + " updates.");
        for (const Json& item : *statistics) {
            if (!item.is_object()) {
                fields.Add("Statistics", "Each statistic update must be an object.");
                continue;
            }
            // Each item gets its own error list, which is only tested, never sent; a single
            // general message under Statistics stands for whatever failed in it.
            RequestFields update(item);
            std::string name = update.RequiredString("StatisticName");
            if (!name.empty()) CheckStatisticName(update, "StatisticName", name);
            std::optional<std::int64_t> value = update.Integer(
                "Value", std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
            if (!value && !update.HasErrors()) update.Add("Value", "The Value field is required.");
            if (update.HasErrors()) {
                fields.Add(
                    "Statistics",
                    "Each update needs a StatisticName of 1 to 50 characters and a 32-bit integer Value.");
                continue;
            }
            // The value is present here: if it were empty, an error would have been recorded above
            // and the item skipped.
            updates.push_back({name, *value});
        }
    }
    fields.ThrowIfErrors();
    leaderboard_.Update(accountId, updates);
    return Json::object();
}

// Answers are kept as finished text, tied to the ranking object they were built from. The name is
// taken from the unchecked body first because RequireSession is handed it together with the place
// for the versions; the proper checks follow once the session is accepted.
ClientApi::Answer ClientApi::GetLeaderboard(const Request& request) {
    auto named = request.body.find("StatisticName");
    std::string ranking = named != request.body.end() && named->is_string() ? named->get<std::string>() : "";
    RankingVersions versions{-1, -1};  // stays so with SQLite
    RequireSession(request, &ranking, &versions);
    RequestFields fields(request.body);
    std::string name = fields.RequiredString("StatisticName");
    if (!name.empty()) CheckStatisticName(fields, "StatisticName", name);
    // The start has no default, unlike the count, which falls back to 10. Without this error an
    // absent start would reach the dereference in the Top call.
    auto startField = request.body.find("StartPosition");
    if (startField == request.body.end() || startField->is_null())
        fields.Add("StartPosition", "The StartPosition field is required.");
    std::optional<std::int64_t> start =
        fields.Integer("StartPosition", 0, std::numeric_limits<std::int32_t>::max());
    std::optional<std::int64_t> count = fields.Integer("MaxResultsCount", 0, kMaxResultsCount);
    fields.ThrowIfErrors();

    // Stays null when the page reaches past the held top; such an answer is neither looked up nor
    // kept. Versions still at -1 are passed on as null, which leaves the store to read them itself
    // if it needs them.
    std::shared_ptr<const LeaderboardStore::Entries> source;
    LeaderboardStore::Entries entries =
        leaderboard_.Top(name, *start, count.value_or(kDefaultResultsCount), &source,
                         versions.statistic >= 0 ? &versions : nullptr);
    // An absent count is written as -1, so it and an explicit 10 make two entries with the same
    // content. A line break inside a name cannot make two keys collide, since the last two parts
    // are always numbers.
    std::string key = name + '\n' + std::to_string(*start) + '\n' + std::to_string(count.value_or(-1));
    if (source) {
        std::lock_guard<std::mutex> lock(boardsMutex_);
        auto found = boards_.find(key);
        // Compares pointers, not contents: a reloaded ranking is a new object and so misses. The
        // entry shares ownership of its source, so that address cannot be reused by a later
        // ranking while the entry exists.
        if (found != boards_.end() && found->second.source == source) return {200, found->second.answer};
    }
    Json board = Json::array();
    for (const LeaderboardEntry& entry : entries) {
        Json row = {{"PlayFabId", entry.playFabId}};
        if (entry.displayName) row["DisplayName"] = *entry.displayName;
        row["StatValue"] = entry.value;
        row["Position"] = entry.position;
        board.push_back(std::move(row));
    }
    // With the replace handler, invalid UTF-8 in a display name becomes a replacement character;
    // the default handler would throw and fail the whole board.
    std::string answer = SuccessEnvelope(Json{{"Leaderboard", std::move(board)}, {"Version", 0}})
                             .dump(-1, ' ', false, Json::error_handler_t::replace);
    if (source) {
        // The lock was released while the board was built, so two threads may build the same one.
        // The later store wins, and an entry from an older source merely fails the pointer check
        // next time.
        std::lock_guard<std::mutex> lock(boardsMutex_);
        if (boards_.size() >= kMaxCachedBoards)
            boards_.clear();  // names are the client's: keep the memory bounded
        boards_[key] = CachedBoard{source, answer};
    }
    return {200, answer};
}

}  // namespace pizzeria_services
