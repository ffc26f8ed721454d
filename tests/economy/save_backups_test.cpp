// The daily copy of the save: at most one a day of play, the newest five kept, decided from the copies in the
// folder when a run starts.
#include "economy/save_backups.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "economy/player_save.h"
#include "support/test_world.h"

using namespace pizzeria;
namespace fs = std::filesystem;
using platform::DateTime;
using platform::PreferenceStore;

namespace {
constexpr double kDay = SaveBackups::DAY_SECONDS;

class DailyBackupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pizzeria-daily-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<PreferenceStore> Store() const { return std::make_unique<PreferenceStore>(dir / "preferences.sqlite3"); }
    std::vector<std::string> Dailies() const {
        std::vector<std::string> names;
        for (const auto& e : SaveBackups::List(dir / "backups"))
            if (e.reason == SaveBackups::Reason::Daily) names.push_back(e.name);
        return names;
    }
    // A run of the game whose wall clock starts `hours` after the test world's.
    struct Run {
        explicit Run(std::unique_ptr<PreferenceStore> store, double hours) : world(Options(std::move(store), hours)) {}
        static platform::World::Options Options(std::unique_ptr<PreferenceStore> store, double hours) {
            DateTime start = test::TestWorld::StartTime();
            start.ticks += int64_t(hours * 3600) * DateTime::TicksPerSecond;
            platform::World::Options o;
            o.wallClock = std::make_unique<platform::FakeWallClock>(start);
            o.preferences = std::move(store);
            return o;
        }
        platform::World world;
    };

    fs::path dir;
};
}  // namespace

TEST_F(DailyBackupTest, EarningsMakeOneCopyADayOfPlayAndTheNewestFiveStay) {
    test::TestWorld env(Store());
    PlayerSave::LoadSave();
    ASSERT_EQ(Dailies().size(), 1u) << "the first start has no copy yet";
    const std::string first = Dailies().front();
    PlayerSave::AddMoney(10);
    env.world.Frame(float(kDay - 60));
    PlayerSave::AddMoney(10);
    EXPECT_EQ(Dailies().size(), 1u) << "not a day yet";
    env.world.Frame(120);
    PlayerSave::AddMoney(10);
    PlayerSave::AddMoney(10);
    EXPECT_EQ(Dailies().size(), 2u) << "a day of play later, one more";

    // A day away without frames (the game in the background) counts on the wall clock.
    env.world.QueueFocus(false);
    env.world.Frame(1);
    env.clock().Advance(kDay);
    env.world.QueueFocus(true);
    env.world.Frame(1);
    PlayerSave::AddMoney(10);
    EXPECT_EQ(Dailies().size(), 3u) << "the first earning after a day away";

    {
        SaveTransaction purchase;
        env.world.Frame(float(kDay));
        PlayerSave::RemoveMoney(5);
        EXPECT_EQ(Dailies().size(), 3u) << "never inside a save transaction";
    }
    PlayerSave::AddMoney(10);
    EXPECT_EQ(Dailies().size(), 4u) << "at the first earning after it";

    for (int day = 0; day < 4; ++day) {
        env.world.Frame(float(kDay));
        PlayerSave::AddMoney(10);
    }
    const auto kept = Dailies();
    ASSERT_EQ(kept.size(), size_t(SaveBackups::KEEP_EACH));
    EXPECT_GT(kept.front(), first) << "the oldest went";
}

TEST_F(DailyBackupTest, ANewRunDecidesFromTheNewestCopyInTheFolder) {
    struct Case {
        const char* what;
        double hoursLater;  // the next run's wall clock, after the first run's copy
        bool copied;
    };
    const Case cases[] = {
        {"an hour later", 1, false},
        {"23 hours later", 23, false},
        {"a day and an hour later", 25, true},
        {"the clock set back before the newest copy", -2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        {
            Run run(Store(), 0);
            SaveBackups::DailyIfDue();
        }
        ASSERT_EQ(Dailies().size(), 1u);
        Run next(Store(), c.hoursLater);
        SaveBackups::DailyIfDue();
        EXPECT_EQ(Dailies().size(), c.copied ? 2u : 1u);
    }
}

// Copies are pruned by the time recorded inside them: after the clock is set back, the copy just made stays
// and the oldest of the others goes, with the side files a reader may have left beside it.
TEST_F(DailyBackupTest, PruningGoesByTheRecordedTimeAndKeepsTheCopyJustMade) {
    fs::create_directories(dir / "backups");
    std::vector<fs::path> future;
    for (int day = 1; day <= SaveBackups::KEEP_EACH; ++day) {
        // Copies made by a clock that ran ahead: their names and times are later than the test world's now.
        Run ahead(Store(), 24.0 * 30 + 24.0 * day);
        auto made = SaveBackups::Take(SaveBackups::Reason::Daily);
        ASSERT_TRUE(made);
        future.push_back(*made);
    }
    for (const char* side : {"-wal", "-shm"}) std::ofstream(future.front().string() + side) << "x";
    Run now(Store(), 0);
    auto made = SaveBackups::Take(SaveBackups::Reason::Daily);
    ASSERT_TRUE(made);
    const auto names = Dailies();
    EXPECT_EQ(names.size(), size_t(SaveBackups::KEEP_EACH));
    EXPECT_TRUE(fs::exists(*made)) << "the copy just made was pruned";
    EXPECT_FALSE(fs::exists(future.front())) << "the oldest by its recorded time stays";
    for (const char* side : {"-wal", "-shm"}) EXPECT_FALSE(fs::exists(future.front().string() + side)) << side;
    ASSERT_TRUE(PreferenceStore::TakenAt(*made));
    EXPECT_LT(*PreferenceStore::TakenAt(*made), *PreferenceStore::TakenAt(future.back()));
}
