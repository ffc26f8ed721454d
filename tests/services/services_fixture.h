#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "pizzeria_services/services_server.h"
#include "platform/http.h"
#include "platform/net/ad_sdk.h"
#include "platform/net/backend_client.h"
#include "platform/net/curl_http_client.h"
#include "platform/net/review_service.h"
#include "support/pump.h"
#include "support/test_world.h"

namespace pizzeria::test {

// A real pizzeria-services on a loopback port (in memory, cheap password hashing), the libcurl client and the
// backend client pointed at it, polled by the test world each frame.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        pizzeria_services::ServicesConfig config;
        config.databasePath = ":memory:";
        config.passwordCost = pizzeria_services::PasswordCost::Minimum;
        ASSERT_TRUE(server.Start(config)) << server.LastError();
        base = server.BaseUrl();
        http = std::make_shared<platform::net::CurlHttpClient>();
        platform::HttpClient::Install(http);
        platform::net::BackendClient::Install(
            std::make_shared<platform::net::BackendClient>(platform::net::BackendSettings{base, ""}));
        env.world.AddPoller([] {
            platform::HttpClient::Current().Poll();
            platform::net::BackendClient::Current().Poll();
            platform::net::AdSdk::Current().Poll();
            platform::net::ReviewService::Current().Poll();
        });
    }
    void TearDown() override {
        platform::net::BackendClient::Install(nullptr);
        platform::HttpClient::Install(nullptr);
        http.reset();  // closes the kept-alive connections, so the server stops at once
        server.Stop();
    }
    bool Pump(const std::function<bool()>& done, int maxFrames = 3000) { return PumpUntil(env.world, done, maxFrames); }

    pizzeria_services::ServicesServer server;
    std::string base;
    std::shared_ptr<platform::net::CurlHttpClient> http;
    TestWorld env;
};

}  // namespace pizzeria::test
