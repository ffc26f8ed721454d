// Two pizzeria-services instances on one PostgreSQL database, as behind a load balancer: every state is the
// database's, so either instance answers for what the other did.
#include <set>
#include <thread>

#include "services_fixture.h"

namespace pizzeria_services::testing {
namespace {

// Runs a second server beside the one the base fixture provides, started from the same config, so
// that both work on the same data. The tests write through one with Call or CallOther and read
// through the other.
class ServicesTwoInstances : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns only from that function, so this one
        // has to look before it starts another server.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(other.Start(config)) << other.LastError();
        otherClient = std::make_unique<httplib::Client>("127.0.0.1", other.Port());
    }
    void TearDown() override {
        // The client goes before the server it talks to, and the second server stops before the
        // base fixture tears down its own part.
        otherClient.reset();
        other.Stop();
        ServicesTest::TearDown();
    }
    // Posts to /Client/ plus the call's name on the second server, with the ticket header only
    // when a ticket is given. When no answer arrives, the Reply comes back as constructed.
    Reply CallOther(const std::string& call, const json& body,
                    const std::optional<std::string>& ticket = {}) {
        httplib::Headers headers;
        if (ticket) headers.emplace("X-Authorization", *ticket);
        auto result =
            otherClient->Post(("/Client/" + call).c_str(), headers, body.dump(), "application/json");
        Reply reply;
        if (!result) return reply;
        reply.status = result->status;
        reply.text = result->body;
        // With exceptions off, a body that isn't JSON becomes a discarded value instead of
        // throwing; the raw text stays in the reply for failure messages.
        reply.body = json::parse(reply.text, nullptr, false);
        return reply;
    }

    ServicesServer other;
    std::unique_ptr<httplib::Client> otherClient;
};

TEST_P(ServicesTwoInstances, EitherInstanceAnswersForTheOther) {
    // Were both clients on one server, everything below could pass without proving anything.
    ASSERT_NE(server.Port(), other.Port());
    // An account made through one logs in through the other.
    std::string ticketFromFirst = Register("Marco42", "marco@example.com", "margherita");
    Reply login = CallOther("LoginWithPlayFab", {{"Username", "Marco42"}, {"Password", "margherita"}});
    ASSERT_EQ(login.status, 200) << login.text;
    std::string ticketFromSecond = login.body["data"]["SessionTicket"];

    // A ticket issued by one works on the other, both ways.
    EXPECT_EQ(
        CallOther("UpdateUserTitleDisplayName", {{"DisplayName", "Marco the Chef"}}, ticketFromFirst).status,
        200);
    EXPECT_EQ(Call("UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "Money"}, {"Value", 500}}}}},
                   ticketFromSecond)
                  .status,
              200);
    std::string luigi = DeviceLogin("luigi-phone");
    EXPECT_EQ(CallOther("UpdatePlayerStatistics",
                        {{"Statistics", {{{"StatisticName", "Money"}, {"Value", 900}}}}}, luigi)
                  .status,
              200);

    // The leaderboard agrees, display names included.
    json board = {{"StatisticName", "Money"}, {"StartPosition", 0}, {"MaxResultsCount", 10}};
    // Luigi has 900 and Marco 500, so the board must hold two rows with Luigi at index 0 and Marco
    // at index 1.
    Reply first = Call("GetLeaderboard", board, luigi);
    Reply second = CallOther("GetLeaderboard", board, ticketFromFirst);
    ASSERT_EQ(first.status, 200) << first.text;
    EXPECT_EQ(first.body["data"], second.body["data"]);
    ASSERT_EQ(first.body["data"]["Leaderboard"].size(), 2u);
    EXPECT_EQ(first.body["data"]["Leaderboard"][0]["StatValue"], 900);
    EXPECT_EQ(first.body["data"]["Leaderboard"][1]["DisplayName"], "Marco the Chef");

    // Rankings both instances hold follow a write through either of them at once.
    EXPECT_EQ(CallOther("UpdatePlayerStatistics",
                        {{"Statistics", {{{"StatisticName", "Money"}, {"Value", 1000}}}}}, ticketFromFirst)
                  .status,
              200);
    // Marco's 1000, written through the second server, passes Luigi's 900, so the first server
    // must now show a new leader.
    Reply afterScore = Call("GetLeaderboard", board, luigi);
    EXPECT_EQ(afterScore.body["data"]["Leaderboard"][0]["StatValue"], 1000) << afterScore.text;
    EXPECT_EQ(Call("UpdateUserTitleDisplayName", {{"DisplayName", "Marco Primo"}}, ticketFromSecond).status,
              200);
    // The other direction: the name is written through the first server and read through the
    // second, in row 0 because Marco leads by now.
    Reply afterName = CallOther("GetLeaderboard", board, luigi);
    EXPECT_EQ(afterName.body["data"]["Leaderboard"][0]["DisplayName"], "Marco Primo") << afterName.text;
    EXPECT_EQ(Call("GetLeaderboard", board, luigi).body["data"], afterName.body["data"]);
}

TEST_P(ServicesTwoInstances, ThrottlingCountsFailuresOfBoth) {
    Restart([](ServicesConfig& c) { c.loginFailuresPerAccount = 4; });
    // The second server has been running since SetUp with the earlier limit, so it has to start
    // again to take the new one. Its client is made anew for the port it then has.
    other.Stop();
    ASSERT_TRUE(other.Start(config)) << other.LastError();
    otherClient = std::make_unique<httplib::Client>("127.0.0.1", other.Port());
    Register("Marco42", "marco@example.com", "margherita");
    json wrong = {{"Username", "Marco42"}, {"Password", "wrong-one"}};
    // Two rounds over two servers make four failures, exactly the limit, while each server has
    // seen only two of them. Counts kept per instance would let the right password in below.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Call("LoginWithPlayFab", wrong).status, 400);
        EXPECT_EQ(CallOther("LoginWithPlayFab", wrong).status, 400);
    }
    EXPECT_EQ(Call("LoginWithPlayFab", {{"Username", "Marco42"}, {"Password", "margherita"}}).status, 429);
    EXPECT_EQ(CallOther("LoginWithPlayFab", {{"Username", "Marco42"}, {"Password", "margherita"}}).status,
              429);
}

// The same new device id through both instances at once makes one account.
TEST_P(ServicesTwoInstances, ConcurrentDeviceSignUpsMakeOneAccount) {
    // The two requests may happen not to overlap in one round, so ten rounds, each with a fresh
    // id, give the race more chances.
    for (int round = 0; round < 10; ++round) {
        std::string id = "race-" + std::to_string(round);
        json body = {{"CustomId", id}, {"CreateAccount", true}};
        Reply a, b;
        std::thread first([&] { a = Call("LoginWithCustomID", body); });
        std::thread second([&] { b = CallOther("LoginWithCustomID", body); });
        // The threads write a and b by reference, so both must end before the replies are read.
        first.join();
        second.join();
        ASSERT_EQ(a.status, 200) << a.text;
        ASSERT_EQ(b.status, 200) << b.text;
        EXPECT_EQ(a.body["data"]["PlayFabId"], b.body["data"]["PlayFabId"]);
        // Of the two flags exactly one must be true: with equal ids above, one request made the
        // account and the other found it.
        EXPECT_NE(a.body["data"]["NewlyCreated"], b.body["data"]["NewlyCreated"]);
    }
}

// One SQLite file belongs to one process: instances side by side need PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Store, ServicesTwoInstances, ::testing::Values(Store::PostgreSql), StoreName);

}  // namespace
}  // namespace pizzeria_services::testing
