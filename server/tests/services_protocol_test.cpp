// The envelope, session and request-hygiene rules that every call shares.
#include <set>
#include <thread>

#include "services_fixture.h"

namespace pizzeria_services::testing {
namespace {

using ServicesProtocol = ServicesTest;

// A request whose body is valid in itself, so that the ticket alone decides whether it succeeds.
struct SessionCall {
    const char* call;
    json body;
};

// The entries run in this order on one account, and each must succeed with a good ticket. A body
// that breaks a field rule would fail the final 200 check below.
const SessionCall kSessionCalls[] = {
    {"LinkCustomID", {{"CustomId", "other-device"}, {"ForceLink", true}}},
    {"UpdateUserTitleDisplayName", {{"DisplayName", "Pizzaiolo"}}},
    {"UpdateUserData", {{"Data", {{"SignUpDevice", "Android desktop"}}}}},
    {"AddOrUpdateContactEmail", {{"EmailAddress", "news@example.com"}}},
    {"UpdatePlayerStatistics", {{"Statistics", {{{"StatisticName", "Money"}, {"Value", 5}}}}}},
    {"GetLeaderboard", {{"StatisticName", "Money"}, {"StartPosition", 0}, {"MaxResultsCount", 100}}},
};

TEST_P(ServicesProtocol, SessionCallsNeedAValidTicket) {
    std::string ticket = DeviceLogin("device-1");
    for (const SessionCall& c : kSessionCalls) {
        SCOPED_TRACE(c.call);
        // A missing ticket and an empty one count as not signed in. A ticket that is present but
        // unknown gets a different error and code.
        ExpectError(Call(c.call, c.body), 401, "NotAuthenticated", 1074);
        ExpectError(Call(c.call, c.body, ""), 401, "NotAuthenticated", 1074);
        ExpectError(Call(c.call, c.body, std::string(64, '0')), 401, "InvalidSessionTicket", 1100);
        // A real ticket with one character added must fail, so matching just the beginning of a
        // ticket is not enough.
        ExpectError(Call(c.call, c.body, ticket + "0"), 401, "InvalidSessionTicket", 1100);
        Reply ok = Call(c.call, c.body, ticket);
        EXPECT_EQ(ok.status, 200) << ok.text;
        EXPECT_EQ(ok.body["code"], 200);
        EXPECT_EQ(ok.body["status"], "OK");
        // Indexing a missing key yields null, so this also fails when "data" is absent.
        EXPECT_TRUE(ok.body["data"].is_object());
    }
}

TEST_P(ServicesProtocol, TicketsAreRandomAndOutliveARestartButNotTheirLifetime) {
    std::string first = DeviceLogin("device-1");
    std::string second = DeviceLogin("device-1");
    EXPECT_NE(first, second);
    EXPECT_GE(first.size(), 32u);  // at least 128 bits of hexadecimal
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);

    // The configuration stays as it was, so this tests the restart alone. The older ticket is used
    // afterwards, which also shows that the second sign-in did not revoke it.
    Restart([](ServicesConfig&) {});
    EXPECT_EQ(Call("UpdateUserTitleDisplayName", {{"DisplayName", "Pizzaiolo"}}, first).status, 200);

    Restart([](ServicesConfig& c) { c.sessionLifetimeSeconds = 0; });
    // With a lifetime of 0 the sign-in still hands out a ticket, but it has already expired at its
    // first use.
    std::string expired = DeviceLogin("device-1");
    ExpectError(Call("UpdateUserTitleDisplayName", {{"DisplayName", "Pizzaiolo"}}, expired), 401,
                "InvalidSessionTicket", 1100);
}

TEST_P(ServicesProtocol, MalformedBodiesGetAnErrorEnvelope) {
    // Broken syntax, valid JSON that is not an object, bytes that are not UTF-8 and a raw NUL
    // inside a string share one error. The last entry passes its length because construction from
    // a plain literal would stop at the NUL.
    const std::string bodies[] = {"{",
                                  "[]",
                                  "42",
                                  "\"CustomId\"",
                                  "{\"CustomId\": }",
                                  "{\"CustomId\":\"\xff\xfe\"}",
                                  std::string("{\"CustomId\":\"a\0b\"}", 19)};
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        ExpectError(Post("/Client/LoginWithCustomID", body, "application/json"), 400, "InvalidRequest", 1071);
    }
    // Deep nesting within the size limit must not exhaust the stack.
    for (const std::string& body :
         {std::string(30000, '['), std::string(30000, '[') + std::string(30000, ']')}) {
        // The first text is never closed. The second is well-formed but has an array at the top,
        // so it is refused like "[]" above.
        ExpectError(Post("/Client/LoginWithCustomID", body, "application/json"), 400, "InvalidRequest", 1071);
    }
    std::string deepButValid =
        "{\"CustomId\":\"x\",\"Extra\":" + std::string(30000, '[') + std::string(30000, ']') + "}";
    // AccountNotFound means the body was parsed and the sign-in looked for device "x". Nesting in
    // a field the call does not use is no reason to refuse it.
    ExpectError(Post("/Client/LoginWithCustomID", deepButValid, "application/json"), 400, "AccountNotFound",
                1001);
    // An empty body is an empty request: its fields are missing.
    Reply empty = Post("/Client/LoginWithCustomID", "", "application/json");
    ExpectError(empty, 400, "InvalidParams", 1000);
    EXPECT_EQ(empty.body["errorDetails"]["CustomId"][0], "The CustomId field is required.");
    // The server must still answer after the deeply nested bodies.
    EXPECT_EQ(Get("/static/ping").status, 200);
}

TEST_P(ServicesProtocol, UnknownCallsAndPathsAnswer404Envelopes) {
    ExpectError(Call("GetTitleNews", json::object()), 404, "NotFound", 1);
    ExpectError(Post("/nowhere", "{}", "application/json"), 404, "NotFound", 1);
    // The path exists for POST, yet a GET to it is answered as not found.
    ExpectError(Get("/Client/LoginWithCustomID"), 404, "NotFound", 1);
}

TEST_P(ServicesProtocol, BodiesOverTheLimitAreRefusedWith413) {
    Restart([](ServicesConfig& c) { c.maxBodyBytes = 4096; });
    // Dumped compactly this is 3936 bytes, 3900 of padding and 36 around it, which is below 4096.
    // AccountNotFound then shows that the request reached the sign-in.
    json padded = {{"CustomId", "device-1"}, {"Padding", std::string(3900, 'x')}};
    ExpectError(Call("LoginWithCustomID", padded), 400, "AccountNotFound", 1001);  // under the limit: served

    padded["Padding"] = std::string(5000, 'x');
    ExpectError(Call("LoginWithCustomID", padded), 413, "BodyTooLarge", 1068);
    // The limit must hold for multipart forms as well as JSON calls, and with the same error name.
    httplib::MultipartFormDataItems items = {{"entry.1", std::string(5000, 'x'), "", ""}};
    auto form = client->Post("/forms/feedback", items);
    // The client has to receive a response, not a dropped connection, before its status can be
    // read.
    ASSERT_TRUE(form);
    EXPECT_EQ(form->status, 413);
    EXPECT_EQ(json::parse(form->body, nullptr, false).value("error", ""), "BodyTooLarge");
    EXPECT_EQ(Get("/static/ping").text, "pong");
}

TEST_P(ServicesProtocol, TitleIdMustMatchWhenConfigured) {
    Restart([](ServicesConfig& c) { c.titleId = "PIZZA"; });
    ExpectError(Call("LoginWithCustomID", {{"CustomId", "d"}, {"CreateAccount", true}, {"TitleId", "OTHER"}}),
                400, "InvalidTitleId", 1004);
    EXPECT_EQ(
        Call("LoginWithCustomID", {{"CustomId", "d"}, {"CreateAccount", true}, {"TitleId", "PIZZA"}}).status,
        200);
    // Leaving TitleId out is accepted even when one is configured. No CreateAccount is needed, as
    // the previous call created the account for "d".
    EXPECT_EQ(Call("LoginWithCustomID", {{"CustomId", "d"}}).status, 200);
}

TEST_P(ServicesProtocol, ServerReportsABusyPortAndStopsCleanly) {
    EXPECT_GT(server.Port(), 0);
    EXPECT_EQ(server.BaseUrl(), "http://127.0.0.1:" + std::to_string(server.Port()));
    ServicesServer second;
    ServicesConfig same = config;
    // Takes the port actually in use, so the second server is certain to collide with the running
    // one.
    same.port = server.Port();
    EXPECT_FALSE(second.Start(same));
    EXPECT_FALSE(second.LastError().empty());
    EXPECT_EQ(second.Port(), 0);
    // Stopping twice must be harmless. Afterwards a request gets no HTTP status at all, which the
    // last check reads as zero.
    server.Stop();
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(Get("/static/ping").status);
}

// The request threads share one connection: parallel sign-ins must neither fail nor mix accounts up.
TEST_P(ServicesProtocol, ParallelRequestsAreServedConsistently) {
    constexpr int kThreads = 8;
    constexpr int kLogins = 15;
    // Both vectors are sized before the threads start and each thread touches just its own index,
    // so no lock is needed.
    std::vector<std::set<std::string>> ids(kThreads);
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop variable changes while threads run. The
        // rest is captured by reference and outlives them thanks to the joins below.
        threads.emplace_back([&, t] {
            httplib::Client own("127.0.0.1", server.Port());
            for (int i = 0; i < kLogins; ++i) {
                // CreateAccount is sent with every sign-in: the first creates the account and the
                // later ones must find it. Threads use different devices, so account creations
                // overlap across devices but not for the same one.
                json body = {{"CustomId", "device-" + std::to_string(t)}, {"CreateAccount", true}};
                auto result = own.Post("/Client/LoginWithCustomID", body.dump(), "application/json");
                if (!result || result->status != 200) {
                    ++failures[t];
                    continue;
                }
                ids[t].insert(json::parse(result->body)["data"]["PlayFabId"].get<std::string>());
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], 0);
        EXPECT_EQ(ids[t].size(), 1u) << "device " << t << " logged into several accounts";
        all.insert(ids[t].begin(), ids[t].end());
    }
    // One id per device is not enough, since two devices could share an account. In that case the
    // union would hold 7 ids instead of 8.
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads));
}

PIZZERIA_SERVICES_ON_BOTH_STORES(ServicesProtocol);

}  // namespace
}  // namespace pizzeria_services::testing
