/*
 * Gives a test its own store, server and HTTP client, and turns answers into `Reply` values.
 * `SetUp` chooses the store's location once; `Restart` then builds the server and client from a
 * default configuration, and a test may call it again to change settings while keeping its data.
 * Calls go through `Post` or `Get` to `ToReply`, so a failed request shows as status 0. `TearDown`
 * stops the server before it removes the store.
 */
#include "services_fixture.h"

#include <unistd.h>

#include <atomic>
#include <random>

#include "postgres_cluster.h"

namespace pizzeria_services::testing {

// GoogleTest puts this in the test's name, where only letters, digits and underscores are allowed.
std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
    return info.param == Store::Sqlite ? "Sqlite" : "PostgreSql";
}

void ServicesTest::SetUp() {
    std::random_device random;
    folder = std::filesystem::temp_directory_path() / ("pizzeria-services-test-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    location_ = (folder / "services.db").string();
    if (GetParam() == Store::PostgreSql) {
        std::string error;
        bool installed = false;
        testkit::PostgresCluster* cluster = testkit::SharedPostgres(error, installed);
        // A missing PostgreSQL skips the test; one that is installed but gives no cluster fails it
        // on the next line.
        if (!cluster && !installed) GTEST_SKIP() << "PostgreSQL is not installed here: " << error;
        ASSERT_TRUE(cluster) << error;
        static std::atomic<int> next = 0;
        // The process id and the counter keep names apart between processes and between the tests
        // of one process.
        postgresDatabase_ = "services_" + std::to_string(getpid()) + "_" + std::to_string(next++);
        location_ = cluster->CreateDatabase(postgresDatabase_, error);
        ASSERT_FALSE(location_.empty()) << error;
    }
    Restart([](ServicesConfig&) {});
}

void ServicesTest::TearDown() {
    client.reset();
    server.Stop();
    // Empty for SQLite and when the set-up was skipped, so there is no database to drop.
    if (!postgresDatabase_.empty()) {
        std::string ignored;
        bool installed = false;
        if (testkit::PostgresCluster* cluster = testkit::SharedPostgres(ignored, installed))
            cluster->DropDatabase(postgresDatabase_);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void ServicesTest::Restart(const std::function<void(ServicesConfig&)>& changed) {
    client.reset();
    server.Stop();
    // Starts from defaults again: changes made by an earlier `Restart` do not carry over, nor do
    // timeouts set on the old client.
    config = ServicesConfig{};
    config.databasePath = location_;
    config.passwordCost = PasswordCost::Minimum;
    config.threadCount = 4;
    changed(config);
    ASSERT_TRUE(server.Start(config)) << server.LastError();
    client = std::make_unique<httplib::Client>("127.0.0.1", server.Port());
    client->set_read_timeout(30, 0);
}

namespace {

Reply ToReply(const httplib::Result& result) {
    Reply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.text = result->body;
    // With exceptions off, bad JSON gives a discarded value, which is turned into null below.
    reply.body = json::parse(reply.text, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    return reply;
}

}  // namespace

Reply ServicesTest::Call(const std::string& call, const json& body,
                         const std::optional<std::string>& ticket) {
    httplib::Headers headers;
    if (ticket) headers.emplace("X-Authorization", *ticket);
    return Post("/Client/" + call, body.dump(), "application/json", headers);
}

Reply ServicesTest::Post(const std::string& path, const std::string& body, const std::string& contentType,
                         const httplib::Headers& headers) {
    return ToReply(client->Post(path.c_str(), headers, body, contentType.c_str()));
}

Reply ServicesTest::Get(const std::string& path) {
    return ToReply(client->Get(path.c_str()));
}

std::string ServicesTest::Register(const std::string& username, const std::string& email,
                                   const std::string& password) {
    Reply reply =
        Call("RegisterPlayFabUser",
             {{"Username", username}, {"DisplayName", username}, {"Email", email}, {"Password", password}});
    EXPECT_EQ(reply.status, 200) << reply.text;
    // An object without this path gives an empty ticket.
    return reply.body.value("/data/SessionTicket"_json_pointer, std::string());
}

std::string ServicesTest::DeviceLogin(const std::string& customId) {
    Reply reply = Call("LoginWithCustomID", {{"CustomId", customId}, {"CreateAccount", true}});
    EXPECT_EQ(reply.status, 200) << reply.text;
    return reply.body.value("/data/SessionTicket"_json_pointer, std::string());
}

void ServicesTest::ExpectError(const Reply& reply, int status, const std::string& error, int errorCode) {
    EXPECT_EQ(reply.status, status) << reply.text;
    // Must come before the `value` calls, which throw on anything but an object.
    ASSERT_TRUE(reply.body.is_object()) << reply.text;
    EXPECT_EQ(reply.body.value("code", 0), status);
    EXPECT_EQ(reply.body.value("error", ""), error) << reply.text;
    EXPECT_EQ(reply.body.value("errorCode", 0), errorCode);
    EXPECT_TRUE(reply.body.contains("status"));
    EXPECT_TRUE(reply.body.contains("errorMessage"));
}

}  // namespace pizzeria_services::testing
