// The record loaders against a corpus of damaged texts and a fixed-seed stream of mutations of it: whatever
// the text, a load ends with a trusted value or the default (and the text kept aside), never a crash or a
// value past the game's ranges. Run under the sanitizers preset it also shows no undefined behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "economy/player_save.h"
#include "economy/save_checks.h"
#include "platform/log.h"
#include "support/test_world.h"

using namespace pizzeria;
namespace fs = std::filesystem;

namespace {
std::vector<std::string> Corpus() {
    std::vector<std::string> texts;
    const fs::path dir = fs::path(PIZZERIA_TEST_DATA_DIR) / "economy" / "loader_corpus";
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        texts.push_back(s.str());
    }
    return texts;
}

// Byte flips, digit runs, cuts and splices: the damage a torn or hand-edited save shows.
std::string Mutate(std::string s, std::mt19937& rng) {
    static const std::string pieces[] = {"9999999999", "-", "1e308", "e999", "\"", "{", "}", ":", ",", "null",
                                         "0.0",        ".", "true", "[",    "]",  "-1", "NaN", "\\u0000"};
    const int edits = 1 + int(rng() % 4);
    for (int i = 0; i < edits; ++i) {
        const size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
        switch (rng() % 4) {
            case 0:
                if (!s.empty() && at < s.size()) s[at] = char(rng() % 256);
                break;
            case 1: s.insert(at, pieces[rng() % std::size(pieces)]); break;
            case 2: s.erase(at, rng() % 8); break;
            default: s = s.substr(0, at); break;
        }
    }
    return s;
}

void ExpectTrusted(const KitchenStats& s) { EXPECT_FALSE(SaveChecks::Floor(s)) << ToJson(s); }
void ExpectTrusted(const WorkerStats& s) { EXPECT_FALSE(SaveChecks::Worker(s)) << ToJson(s); }
}  // namespace

TEST(RecordLoaderFuzzTest, AnyTextLoadsAsATrustedRecordOrTheDefault) {
    platform::Log::SetSink([](platform::LogLevel, std::string_view) {});
    platform::Log::SetThreshold(static_cast<platform::LogLevel>(99));  // thousands of refusals: none printed
    test::TestWorld env;
    const std::vector<std::string> corpus = Corpus();
    ASSERT_FALSE(corpus.empty());
    std::mt19937 rng(20270102);
    int loaded = 0, refused = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string& seed = corpus[size_t(round) % corpus.size()];
        const std::string text = round < int(corpus.size()) ? seed : Mutate(seed, rng);
        SCOPED_TRACE(text);
        env.prefs().DeleteAll();
        env.prefs().SetString("KitchensSave", text);
        env.prefs().SetString("ElevatorManagerStats", text);
        env.prefs().SetString("DeliveryStats", text);
        env.prefs().SetString("Money", text);
        env.prefs().SetInt("KitckensManagerIndex", int(rng() % 2 ? rng() : rng() % 400));
        for (int floor = 0; floor < 6; ++floor)
            PlayerSave::LoadKitcken(floor, [&](KitchenStats s, bool found) {
                if (found) ExpectTrusted(s);
            });
        PlayerSave::LoadElevatorManagerStats([&](ElevatorManagerStats s, bool found) {
            if (found) ExpectTrusted(s), ++loaded;
            else ++refused;
        });
        PlayerSave::LoadDeliveryStats([&](DeliveryStats s, bool found) {
            if (found) ExpectTrusted(s);
        });
        PlayerSave::LoadMoney({});
        EXPECT_TRUE(std::isfinite(PlayerSave::Money()) && PlayerSave::Money() >= 0);
        PlayerSave::LoadKitckenManager([](int count) {
            EXPECT_GE(count, 0);
            EXPECT_LE(count, SaveChecks::MAX_FLOOR_COUNT + 1);
        });
        // Whatever was refused is kept aside, not lost.
        for (const char* key : {"KitchensSave", "ElevatorManagerStats", "DeliveryStats", "Money"})
            EXPECT_TRUE(env.prefs().HasKey(key) || env.prefs().HasKey(std::string(key) + ".unreadable")) << key;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    platform::Log::SetThreshold(platform::LogLevel::Info);
    platform::Log::SetSink({});
}
