/*
 * Checks how calls to the backend end: with one callback, made from a later poll, and with an
 * error that can be reported whatever came back. The scripted tests install an HTTP client whose
 * answers are set by address, then advance the world so that its poller carries the answer to the
 * BackendClient and on to the callbacks. The wire tests send calls over HTTP to test servers
 * instead. An Outcome counts the callbacks of a call, so that a missing or doubled one shows.
 */
#include "platform/net/backend_client.h"

#include <gtest/gtest.h>

#include "services/services_fixture.h"
#include "support/canned_http_server.h"

using namespace pizzeria;
using platform::net::BackendClient;
using platform::net::BackendError;
using platform::net::BackendSettings;

TEST(BackendErrorReport, BuiltFromPathMessageOrCodesThenOneLinePerDetail) {
    // The braces fill the error in member order: path, HTTP code and status, error name and code,
    // message, details. The last case has an empty message, and so its report lists the codes that
    // the other two leave out.
    struct Case {
        BackendError error;
        std::string report;
    } cases[] = {
        {{"/Client/LoginWithPlayFab", 400, "BadRequest", "InvalidUsernameOrPassword", 1003, "Invalid username or password", {}},
         "/Client/LoginWithPlayFab: Invalid username or password"},
        {{"/Client/RegisterPlayFabUser", 400, "BadRequest", "InvalidParams", 1000, "Invalid input parameters",
          {{"Password", {"Password must be between 6 and 100 characters."}}, {"Email", {"Email address is not valid."}}}},
         "/Client/RegisterPlayFabUser: Invalid input parameters\nPassword: Password must be between 6 and 100 "
         "characters.\nEmail: Email address is not valid."},
        {{"/Client/SendAccountRecoveryEmail", 404, "NotFound", "AccountNotFound", 1001, "", {}},
         "/Client/SendAccountRecoveryEmail: Http Code: 404\nHttp Status: NotFound\nError: AccountNotFound"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.error.GenerateErrorReport(), c.report);
}

namespace {
// Counts the callbacks of one call.
struct Outcome {
    int successes = 0, errors = 0;
    BackendError error;
    nlohmann::json data;
    // The callbacks keep a pointer to this object, so an Outcome has to stay alive and in place
    // until its call has ended.
    BackendClient::Success OnSuccess() {
        return [this](const nlohmann::json& d) { ++successes, data = d; };
    }
    BackendClient::Failure OnError() {
        return [this](const BackendError& e) { ++errors, error = e; };
    }
};

class BackendClientScriptedTest : public ::testing::Test {
protected:
    void SetUp() override {
        http = std::make_shared<platform::ScriptedHttpClient>();
        platform::HttpClient::Install(http);
        // HTTP is polled before the client, so an answer that has come in can be passed to the
        // callbacks in the same frame.
        env.world.AddPoller([this] {
            platform::HttpClient::Current().Poll();
            client.Poll();
        });
    }
    // Takes the scripted client out again, so that it does not stay installed for the next test.
    void TearDown() override { platform::HttpClient::Install(nullptr); }
    void Answer(long status, std::string body) {
        // Status and body are captured by copy, because the handler runs after Answer has
        // returned. A status from 300 up is marked as a failed transfer.
        http->On(url, [=](auto&, auto&, auto&) { return platform::ScriptedHttpClient::Answer{status < 300, status, body}; });
    }
    const std::string url = "http://backend.test/Client/GetLeaderboard";
    test::TestWorld env;
    std::shared_ptr<platform::ScriptedHttpClient> http;
    BackendClient client{BackendSettings{"http://backend.test", ""}};
};
}  // namespace

TEST_F(BackendClientScriptedTest, MalformedAnswersFailLikeAFailedRequest) {
    // Bodies with status 200 that are no JSON, empty, not an object, lacking a number as code or
    // an object as data, or cut short. The 502 is valid JSON whose fields have the wrong types, so
    // filling the error must cope with them. The last body is one byte over the limit.
    const std::pair<long, std::string> answers[] = {
        {200, "<html>gateway</html>"},
        {200, ""},
        {200, "[1,2,3]"},
        {200, R"({"status":"OK","data":{}})"},
        {200, R"({"code":"200","data":{}})"},
        {200, R"({"code":200,"status":"OK"})"},
        {200, R"({"code":200,"status":"OK","data":[]})"},
        {200, R"({"code":200,"data":{"Leaderboard":[)"},
        {502, R"({"code":502,"status":7,"error":["x"],"errorCode":"y","errorMessage":{},"errorDetails":[1]})"},
        {200, std::string(BackendClient::kMaxAnswerBytes + 1, ' ')},
    };
    for (const auto& [status, body] : answers) {
        Answer(status, body);
        // A fresh Outcome for each answer keeps the counts of one call out of the next.
        Outcome o;
        client.Call("GetLeaderboard", {{"StatisticName", "x"}}, false, o.OnSuccess(), o.OnError());
        env.world.Advance(0.1);
        EXPECT_EQ(o.successes, 0) << body.substr(0, 60);
        EXPECT_EQ(o.errors, 1) << body.substr(0, 60);
        // The path comes from the call, not from the answer, so the report has something to say
        // even when the body could not be read.
        EXPECT_EQ(o.error.apiPath, "/Client/GetLeaderboard");
        EXPECT_FALSE(o.error.GenerateErrorReport().empty());
    }
}

TEST_F(BackendClientScriptedTest, TheJsonCodeDecidesAndTheTicketTravelsOnlyWhenAsked) {
    http->On("http://backend.test/Client/LoginWithCustomID", [](auto&, auto&, auto&) {
        return platform::ScriptedHttpClient::Answer{true, 200, R"({"code":200,"status":"OK","data":{"SessionTicket":"T-1"}})"};
    });
    // The transfer succeeds with 200 while the body says 401; the checks at the end expect the
    // body's code to win.
    Answer(200, R"({"code":401,"status":"Unauthorized","error":"InvalidSessionTicket","errorCode":1100,"errorMessage":"Bad ticket"})");
    Outcome needsLogin, login, leaderboard;
    // The third argument asks for the session ticket. There is none before the login, so this call
    // fails without a request.
    client.Call("GetLeaderboard", {}, true, needsLogin.OnSuccess(), needsLogin.OnError());
    EXPECT_TRUE(http->sent().empty());  // no session yet: nothing leaves the device
    client.Call("LoginWithCustomID", {{"CustomId", "abc"}}, false, login.OnSuccess(), login.OnError());
    EXPECT_EQ(needsLogin.errors + login.successes, 0);  // never inside the call
    env.world.Advance(0.1);
    EXPECT_EQ(needsLogin.errors, 1);
    EXPECT_EQ(login.successes, 1);
    // The login was called with false and so carries no ticket header.
    EXPECT_TRUE(http->sent().back().headers.empty());
    EXPECT_EQ(nlohmann::json::parse(http->sent().back().body)["CustomId"], "abc");
    // The same call as the first one, but the login's answer has left the ticket T-1 with the
    // client, so now it is sent.
    client.Call("GetLeaderboard", {}, true, leaderboard.OnSuccess(), leaderboard.OnError());
    env.world.Advance(0.1);
    ASSERT_EQ(http->sent().back().headers.size(), 1u);
    EXPECT_EQ(http->sent().back().headers[0].name, "X-Authorization");
    EXPECT_EQ(http->sent().back().headers[0].value, "T-1");
    EXPECT_EQ(leaderboard.errors, 1);  // a 200 transport with an error code in the body is an error
    EXPECT_EQ(leaderboard.error.error, "InvalidSessionTicket");
    EXPECT_EQ(leaderboard.error.GenerateErrorReport(), "/Client/GetLeaderboard: Bad ticket");
}

TEST_F(BackendClientScriptedTest, OfflineCallsFailQuietlyInALaterFrame) {
    // A client made without settings is offline. The fixture's poller serves its own client, so
    // this one is polled by hand.
    BackendClient offline;
    Outcome o;
    offline.Call("LoginWithCustomID", {}, false, o.OnSuccess(), o.OnError());
    offline.Poll();
    EXPECT_EQ(o.errors, 1);
    EXPECT_EQ(o.successes, 0);
    EXPECT_TRUE(http->sent().empty());
}

namespace {
class BackendClientWireTest : public test::ServicesTest {};
}  // namespace

TEST_F(BackendClientWireTest, HugeBodiesAndHangingServersFailTheCall) {
    // 8 << 20 is 8388608 letters, in JSON that is closed properly, so it is not broken syntax that
    // makes this call fail.
    test::CannedHttpServer huge(test::CannedHttpServer::Reply(200, "{\"code\":200,\"data\":{\"x\":\"" + std::string(8 << 20, 'a') + "\"}}"));
    test::CannedHttpServer hung("", true);
    test::CannedHttpServer notJson(test::CannedHttpServer::Reply(503, "Service Unavailable", "text/html"));
    // The hanging server is given up after 400 ms, well within the 5000 ms that Pump waits below.
    platform::HttpClient::Install(std::make_shared<platform::net::CurlHttpClient>(
        platform::net::CurlHttpSettings{.connectTimeoutMs = 200, .totalTimeoutMs = 400}));
    for (const auto* s : {&huge, &hung, &notJson}) {
        BackendClient client{BackendSettings{s->BaseUrl(), ""}};
        Outcome o;
        client.Call("LoginWithCustomID", {{"CustomId", "abc"}}, false, o.OnSuccess(), o.OnError());
        // This client belongs to the loop and not to the world, so the condition polls it before
        // looking at the counts.
        ASSERT_TRUE(Pump([&] { client.Poll(); return o.errors + o.successes > 0; }, 5000));
        EXPECT_EQ(o.errors, 1);
        EXPECT_EQ(o.successes, 0);
    }
}

TEST_F(BackendClientWireTest, ARealServerErrorKeepsItsNameCodeAndDetails) {
    Outcome o;
    // This goes through the shared client, so the condition below has no client of its own to
    // poll.
    platform::net::BackendClient::Current().Call(
        "RegisterPlayFabUser", {{"Username", "ab"}, {"Email", "ab@example.com"}, {"Password", "secret1"}}, false, o.OnSuccess(),
        o.OnError());
    ASSERT_TRUE(Pump([&] { return o.errors + o.successes > 0; }));
    ASSERT_EQ(o.errors, 1);
    EXPECT_EQ(o.error.error, "InvalidParams");
    EXPECT_EQ(o.error.errorCode, 1000);
    EXPECT_EQ(o.error.httpCode, 400);
    // One detail, for the two-letter user name: the email and the password drew no complaint.
    ASSERT_EQ(o.error.errorDetails.size(), 1u);
    EXPECT_EQ(o.error.errorDetails[0].first, "Username");
}
