// Browsers: which pages may read the services' answers (CORS) and how their preflights are answered.
#include <sstream>

#include "admin_cli.h"
#include "services_fixture.h"

namespace pizzeria_services::testing {
namespace {

using ServicesCors = ServicesTest;
// The client sends this origin by hand as a header, so nothing has to listen at the address.
constexpr const char* kPage = "http://127.0.0.1:8080";

// Sends what a browser sends before a cross-origin POST; `headers` is the comma-separated list of
// header names the page wants to use.
httplib::Result Preflight(httplib::Client& client, const std::string& origin, const std::string& headers) {
    return client.Options("/Client/LoginWithCustomID", {{"Origin", origin},
                                                        {"Access-Control-Request-Method", "POST"},
                                                        {"Access-Control-Request-Headers", headers}});
}

TEST_P(ServicesCors, NoPageIsAllowedUnlessConfigured) {
    auto preflight = Preflight(*client, kPage, "content-type");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 403);
    EXPECT_FALSE(preflight->has_header("Access-Control-Allow-Origin"));
    auto ping = client->Get("/static/ping", {{"Origin", kPage}});
    ASSERT_TRUE(ping);
    // The ping is still served. Without the header it is the browser that keeps the answer from
    // the page.
    EXPECT_EQ(ping->status, 200);
    EXPECT_FALSE(ping->has_header("Access-Control-Allow-Origin"));
}

TEST_P(ServicesCors, AnAllowedPageReadsAnswersAndItsPreflightIsAnswered) {
    // The tested page stands second in the list, so matching the first entry alone would not pass.
    Restart([](ServicesConfig& c) { c.allowedOrigins = {"https://play.example.com", kPage}; });
    auto preflight = Preflight(*client, kPage, "Content-Type, X-Authorization, X-Unknown");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), kPage);
    // Of the three names asked for, the two accepted ones come back in lower case; X-Unknown is
    // left out and does not fail the preflight.
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "content-type, x-authorization");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);

    // Answers of every kind carry the page's origin: a success, an error envelope, an unknown path.
    struct Case {
        std::function<httplib::Result()> send;
        int status;
    };
    const httplib::Headers from{{"Origin", kPage}};
    const Case cases[] = {
        {[&] { return client->Get("/static/ping", from); }, 200},
        {[&] { return client->Post("/Client/LoginWithCustomID", from, "{}", "application/json"); }, 400},
        {[&] { return client->Get("/no/such/path", from); }, 404},
    };
    for (const Case& c : cases) {
        auto res = c.send();
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), kPage);
        // Tells caches that the answer depends on the asking origin. Without it an answer stored
        // for one page could be handed to another.
        EXPECT_EQ(res->get_header_value("Vary"), "Origin");
    }

    // Another page: refused preflight, answers it cannot read.
    auto other = Preflight(*client, "http://127.0.0.1:9999", "content-type");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 403);
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
    // Only the port differs from the allowed page, which already makes it another origin.
    auto otherPing = client->Get("/static/ping", {{"Origin", "http://127.0.0.1:9999"}});
    ASSERT_TRUE(otherPing);
    EXPECT_FALSE(otherPing->has_header("Access-Control-Allow-Origin"));
}

TEST_P(ServicesCors, EachAllowOriginFlagIsAnOriginAndNothingMore) {
    const std::vector<std::string> good = {"https://play.example.com", "http://127.0.0.1:8080", "http://[::1]:9000",
                                           "http://localhost"};
    std::vector<std::string> args;
    // Builds flag and value pairs: the four origins give eight arguments.
    for (const auto& origin : good) args.insert(args.end(), {"--allow-origin", origin});
    std::vector<std::string> seen;
    std::istringstream in;
    std::ostringstream out, err;
    // The callback takes the place of starting a server: it keeps the parsed origins and its 0
    // becomes the result of `Run`.
    AdminCli cli(in, out, err, [&](const ServicesConfig& c) {
        seen = c.allowedOrigins;
        return 0;
    });
    EXPECT_EQ(cli.Run(args), 0) << err.str();
    EXPECT_EQ(seen, good);
    // The refused values include a wildcard, a missing scheme, a trailing slash, a path, another
    // scheme, an empty host, and ports that are zero, signed or above 65535.
    for (const char* bad : {"*", "play.example.com", "https://play.example.com/", "https://a.com/path", "ftp://a.com",
                            "https://a.com:0", "https://a.com:+80", "https://a b.com", "https://", "http://a.com:99999"}) {
        // This callback returns 0, so a 2 can only come from the refusal of the argument.
        AdminCli refusing(in, out, err, [](const ServicesConfig&) { return 0; });
        EXPECT_EQ(refusing.Run({"--allow-origin", bad}), 2) << bad;
    }
}

INSTANTIATE_TEST_SUITE_P(Store, ServicesCors, ::testing::Values(Store::Sqlite), StoreName);

}  // namespace
}  // namespace pizzeria_services::testing
