/*
 * Runs the curl HTTP client against test servers and checks how requests end. A request object
 * comes back at once and is filled in by a later poll, whether the transfer worked, was refused or
 * ran out of time. Requests on the fixture's client finish as the world is pumped; clients that a
 * test makes for itself have to be polled in the wait's condition.
 */
#include "platform/net/curl_http_client.h"

#include <gtest/gtest.h>

#include "services/services_fixture.h"
#include "support/canned_http_server.h"

using namespace pizzeria;
using platform::net::CurlHttpClient;
using platform::net::CurlHttpSettings;

namespace {
class CurlHttpClientTest : public test::ServicesTest {};

// Suits requests of the fixture's client, since nothing but the world is pumped here. A false
// result means that the request was still open when the wait ended.
bool Finish(platform::World& w, const std::shared_ptr<platform::HttpRequest>& r) {
    return test::PumpUntil(w, [&] { return r->isDone(); });
}
}  // namespace

TEST_F(CurlHttpClientTest, GetCompletesInALaterFrameWithTheBodyAsText) {
    auto r = http->Get(base + "/static/ping");
    EXPECT_FALSE(r->isDone());
    http->Poll();  // even a fast answer waits for a frame's poll, never the call itself
    ASSERT_TRUE(Finish(env.world, r));
    EXPECT_TRUE(r->succeeded) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "pong");
    EXPECT_EQ(http->inFlight(), 0u);
}

TEST_F(CurlHttpClientTest, MultipartFormPostReachesTheFormEndpoint) {
    // The value holds spaces, a semicolon and a line break, which the form's encoding has to
    // carry. Both posts are under way at the same time.
    auto ok = http->PostForm(base + "/forms/feedback", {{"entry.1785138206", "more floors ; please\n"}, {"entry.1650682159", "Linux"}});
    auto unknown = http->PostForm(base + "/forms/nosuchform", {{"entry.1", "x"}});
    ASSERT_TRUE(Finish(env.world, ok));
    ASSERT_TRUE(Finish(env.world, unknown));
    EXPECT_TRUE(ok->succeeded) << ok->error << ok->body;
    EXPECT_FALSE(unknown->succeeded);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(CurlHttpClientTest, AddressesThatAreNotWebAddressesFailWithoutATransfer) {
    // The last address has an accepted scheme but no host. Even these failures are reported by a
    // later poll, as the check right after Get shows.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "", "gopher://x", "http://"}) {
        auto r = http->Get(url);
        EXPECT_FALSE(r->isDone());
        ASSERT_TRUE(Finish(env.world, r)) << url;
        EXPECT_FALSE(r->succeeded) << url;
    }
}

TEST_F(CurlHttpClientTest, ABodyOverTheLimitFailsTheRequestAndIsDropped) {
    // 64 * 1024 = 65536 bytes against a limit of 1024.
    test::CannedHttpServer big(test::CannedHttpServer::Reply(200, std::string(64 * 1024, 'x'), "text/plain"));
    CurlHttpClient small(CurlHttpSettings{.maxBodyBytes = 1024});
    auto r = small.Get(big.BaseUrl() + "/big");
    ASSERT_TRUE(test::PumpUntil(env.world, [&] { small.Poll(); return r->isDone(); }));
    EXPECT_FALSE(r->succeeded);
    EXPECT_TRUE(r->body.empty());
}

TEST_F(CurlHttpClientTest, AServerThatHangsFailsAtTheTotalTimeout) {
    test::CannedHttpServer hung("", true);
    // The total timeout of 300 ms is what ends a request whose server connects but does not
    // answer; the 5000 below merely bounds the wait.
    CurlHttpClient client(CurlHttpSettings{.connectTimeoutMs = 200, .totalTimeoutMs = 300});
    auto r = client.PostForm(hung.BaseUrl() + "/forms/feedback", {{"entry.1", "x"}});
    ASSERT_TRUE(test::PumpUntil(env.world, [&] { client.Poll(); return r->isDone(); }, 5000));
    EXPECT_FALSE(r->succeeded);
    EXPECT_FALSE(r->error.empty());
}
