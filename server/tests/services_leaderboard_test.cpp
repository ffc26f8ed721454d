// Statistics submitted by players and the rankings read back.
#include "services_fixture.h"

namespace pizzeria_services::testing {
namespace {

// Submits "Money" values as different players and reads the ranking back, checking order, ties,
// paging and refusals. Player signs a device in, names it and stores a first value through Submit;
// the ticket it returns then authorises later submissions and Board reads. The helpers check for
// status 200 themselves, so refusals are tested with Call directly. The rankings are exact, so a
// test has to account for every player it has submitted a value for.
class ServicesLeaderboard : public ServicesTest {
  protected:
    // A player with a device account, a display name and one value of "Money"; returns the session ticket.
    std::string Player(const std::string& name, std::int64_t value) {
        // The name is also the device id, so two calls with the same name would sign in to one
        // account instead of adding a second player.
        std::string ticket = DeviceLogin("device-" + name);
        EXPECT_EQ(Call("UpdateUserTitleDisplayName", {{"DisplayName", name}}, ticket).status, 200);
        Submit(ticket, value);
        return ticket;
    }
    void Submit(const std::string& ticket, std::int64_t value) {
        // The innermost braces form one statistic object and the pair around them makes a
        // one-element array, because "Statistics" takes a list.
        Reply reply = Call("UpdatePlayerStatistics",
                           {{"Statistics", {{{"StatisticName", "Money"}, {"Value", value}}}}}, ticket);
        EXPECT_EQ(reply.status, 200) << reply.text;
    }
    json Board(const std::string& ticket, int start, int count, const std::string& statistic = "Money") {
        Reply reply = Call(
            "GetLeaderboard",
            {{"StatisticName", statistic}, {"StartPosition", start}, {"MaxResultsCount", count}}, ticket);
        // A failed EXPECT does not leave the helper. A missing "Leaderboard" then comes back as
        // null, whose size() is 0, so this status check is what tells a refused read from an empty
        // board.
        EXPECT_EQ(reply.status, 200) << reply.text;
        return reply.body["data"]["Leaderboard"];
    }
};

TEST_P(ServicesLeaderboard, TopHundredOfMorePlayersInOrder) {
    // 130 players whose values are a shuffle of 0..129 (37 and 130 are coprime), so insertion order is not
    // rank order.
    std::string ticket;
    // Player 1 gets 37 and player 4 gets 148 % 130 = 18. The ticket kept is that of the last
    // player, since any signed-in player can read the whole board.
    for (int i = 0; i < 130; ++i) ticket = Player("Chef" + std::to_string(i), (i * 37) % 130);

    json board = Board(ticket, 0, 100);
    ASSERT_EQ(board.size(), 100u);
    for (int position = 0; position < 100; ++position) {
        const json& row = board[position];
        int value = 129 - position;
        // Finds who was given this value by searching the shuffle. For position 0 the value is 129
        // and the search stops at player 7, as 7 * 37 = 259 and 259 % 130 = 129. It ends because
        // each value from 0 to 129 belongs to exactly one player.
        int player = 0;
        while ((player * 37) % 130 != value) ++player;
        EXPECT_EQ(row["Position"], position);
        EXPECT_EQ(row["StatValue"], value);
        EXPECT_EQ(row["DisplayName"], "Chef" + std::to_string(player));
        EXPECT_EQ(row["PlayFabId"].get<std::string>().size(), 16u);
    }

    // Asks for more rows than remain: positions 120 to 129 hold the values 9 down to 0. Position
    // stays the rank on the whole board and does not restart with the page.
    json page = Board(ticket, 120, 100);
    ASSERT_EQ(page.size(), 10u);
    EXPECT_EQ(page[0]["Position"], 120);
    EXPECT_EQ(page[0]["StatValue"], 9);
    EXPECT_EQ(page[9]["StatValue"], 0);
    // A statistic nobody has submitted is an empty board, not an error, and so is a request for
    // zero rows.
    EXPECT_EQ(Board(ticket, 0, 100, "Tips").size(), 0u);
    EXPECT_EQ(Board(ticket, 0, 0).size(), 0u);
}

TEST_P(ServicesLeaderboard, LastValueCountsAndTiesKeepTheirOrder) {
    std::string anna = Player("Anna", 500);
    std::string bruno = Player("Bruno", 300);
    std::string carla = Player("Carla", 300);
    Submit(anna, 100);  // a lower value replaces a higher one
    json board = Board(anna, 0, 10);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0]["DisplayName"], "Bruno");  // reached 300 first
    EXPECT_EQ(board[1]["DisplayName"], "Carla");
    EXPECT_EQ(board[2]["DisplayName"], "Anna");
    EXPECT_EQ(board[2]["StatValue"], 100);

    Submit(bruno, 300);  // resubmitting the same value does not lose the place
    EXPECT_EQ(Board(anna, 0, 10)[0]["DisplayName"], "Bruno");
    // Leaving 300 gives up the place even though the value returns at once, so Carla, who held 300
    // throughout, moves ahead.
    Submit(bruno, 299);
    Submit(bruno, 300);  // coming back to it later ranks after the earlier holder
    EXPECT_EQ(Board(anna, 0, 10)[0]["DisplayName"], "Carla");

    // Values span the 32-bit range, and a player without a display name is listed without one.
    std::string nameless = DeviceLogin("nameless");
    Submit(nameless, 2147483647);
    Submit(carla, -2147483647 - 1);
    // The order is now the nameless player, Bruno with 300, Anna with 100 and Carla with the
    // minimum, which puts Carla at index 3.
    board = Board(anna, 0, 10);
    EXPECT_EQ(board[0]["StatValue"], 2147483647);
    EXPECT_FALSE(board[0].contains("DisplayName"));
    EXPECT_EQ(board[3]["StatValue"], -2147483648LL);
}

TEST_P(ServicesLeaderboard, RequestsOutOfBoundsAreRefused) {
    std::string ticket = DeviceLogin("device-1");
    // A request paired with the key that errorDetails must contain. The limits are probed just
    // outside: 101 rows where 100 are served, and 2147483648 where 2147483647 is stored.
    struct Case {
        const char* call;
        json body;
        const char* field;
    } cases[] = {
        {"GetLeaderboard",
         {{"StatisticName", "Money"}, {"StartPosition", 0}, {"MaxResultsCount", 101}},
         "MaxResultsCount"},
        {"GetLeaderboard", {{"StatisticName", "Money"}, {"StartPosition", -1}}, "StartPosition"},
        {"GetLeaderboard", {{"StatisticName", "Money"}}, "StartPosition"},
        {"GetLeaderboard", {{"StartPosition", 0}}, "StatisticName"},
        {"GetLeaderboard", {{"StatisticName", std::string(51, 's')}, {"StartPosition", 0}}, "StatisticName"},
        {"UpdatePlayerStatistics", json::object(), "Statistics"},
        {"UpdatePlayerStatistics", {{"Statistics", json::array()}}, "Statistics"},
        {"UpdatePlayerStatistics",
         {{"Statistics", {{{"StatisticName", "Money"}, {"Value", 2147483648LL}}}}},
         "Statistics"},
        {"UpdatePlayerStatistics",
         {{"Statistics", {{{"StatisticName", "Money"}, {"Value", "12"}}}}},
         "Statistics"},
        {"UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", ""}, {"Value", 12}}}}}, "Statistics"},
        {"UpdatePlayerStatistics", {{"Statistics", {{{"Value", 12}}}}}, "Statistics"},
        {"UpdatePlayerStatistics", {{"Statistics", "Money"}}, "Statistics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.dump());
        Reply reply = Call(c.call, c.body, ticket);
        ExpectError(reply, 400, "InvalidParams", 1000);
        EXPECT_TRUE(reply.body["errorDetails"].contains(c.field)) << reply.text;
    }
    // A refused update stores nothing, not even its valid entries.
    Call("UpdatePlayerStatistics",
         {{"Statistics",
           {{{"StatisticName", "Money"}, {"Value", 7}}, {{"StatisticName", "Money"}, {"Value", "x"}}}}},
         ticket);
    // The refused updates in the table used this same ticket, so an empty board shows that they
    // left nothing behind either.
    EXPECT_EQ(Board(ticket, 0, 10).size(), 0u);
}

PIZZERIA_SERVICES_ON_BOTH_STORES(ServicesLeaderboard);

}  // namespace
}  // namespace pizzeria_services::testing
