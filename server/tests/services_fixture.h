#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "pizzeria_services/services_server.h"

namespace pizzeria_services::testing {

using nlohmann::json;

struct Reply {
    int status = 0;  // 0 when the request itself failed
    std::string text;
    json body;  // the parsed text, or null when it is not JSON
};

// The store a test runs against: every server test runs on both.
enum class Store { Sqlite, PostgreSql };
std::string StoreName(const ::testing::TestParamInfo<Store>& info);
inline void PrintTo(Store store, std::ostream* out) {
    *out << (store == Store::Sqlite ? "SQLite" : "PostgreSQL");
}

// Runs a real server on a free loopback port, with a fresh store: a SQLite file in a temporary folder, or a
// new database on a throw-away PostgreSQL cluster shared by the tests of the process.
class ServicesTest : public ::testing::TestWithParam<Store> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The --db value of this test's store: the SQLite file or the postgresql:// address.
    std::string StoreLocation() const { return location_; }

    // Restarts the server with `changed` applied to the default test configuration (same database).
    void Restart(const std::function<void(ServicesConfig&)>& changed);

    Reply Call(const std::string& call, const json& body,
               const std::optional<std::string>& ticket = std::nullopt);
    Reply Post(const std::string& path, const std::string& body, const std::string& contentType,
               const httplib::Headers& headers = {});
    Reply Get(const std::string& path);

    // Helpers for the common steps; each asserts that the call succeeded.
    std::string Register(const std::string& username, const std::string& email, const std::string& password);
    std::string DeviceLogin(const std::string& customId);  // creates the account when needed
    void ExpectError(const Reply& reply, int status, const std::string& error, int errorCode);

    ServicesConfig config;
    ServicesServer server;
    std::filesystem::path folder;
    std::unique_ptr<httplib::Client> client;

  private:
    std::string location_;
    std::string postgresDatabase_;  // dropped at the end
};

// Runs every test of `suite` once per store.
#define PIZZERIA_SERVICES_ON_BOTH_STORES(suite)                                                  \
    INSTANTIATE_TEST_SUITE_P(Store, suite,                                                       \
                             ::testing::Values(::pizzeria_services::testing::Store::Sqlite,      \
                                               ::pizzeria_services::testing::Store::PostgreSql), \
                             ::pizzeria_services::testing::StoreName)

}  // namespace pizzeria_services::testing
