/*
 * Runs PreferenceStore against real SQLite files: typed reads, what a flush leaves on disk, a
 * writer killed in the middle of its work, a file that is no database, and a second table of
 * lasting values. The file tests write through one store, let it go, then read the same path
 * through another store or ReadFile, so what they compare has come back from disk. DataDirectory's
 * choice of folder is checked apart, without the fixture.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

#include "platform/preference_store.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test programs running side by side, and the tests
        // within one, out of each other's files.
        dir = fs::temp_directory_path() / ("pizzeria-prefs-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A former run with the same process id may have left a save here, and create_directories
        // would keep it.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "preferences.sqlite3";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir, file;
};
}  // namespace

TEST_F(PreferenceStoreTest, TypedValuesWithDefaults) {
    // Without a path the store works in memory, so nothing here needs a flush.
    PreferenceStore s;
    s.SetString("a", "x");
    s.SetInt("b", -7);
    s.SetFloat("c", 0.8f);
    EXPECT_EQ(s.GetString("a"), "x");
    EXPECT_EQ(s.GetInt("b"), -7);
    EXPECT_EQ(s.GetFloat("c"), 0.8f);
    EXPECT_EQ(s.GetInt("a", 5), 5);  // a string is not an int
    EXPECT_EQ(s.GetString("missing", "d"), "d");
    s.DeleteKey("a");
    EXPECT_FALSE(s.HasKey("a"));
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("b"));
}

TEST_F(PreferenceStoreTest, OnlyFlushedWritesReachTheFile) {
    {
        PreferenceStore s(file);
        s.SetInt("kept", 1);
        s.SetString("gone", "x");
        ASSERT_TRUE(s.Flush());
        // "gone" is already in the file by now, so the next flush has to carry a deletion, not
        // just leave out a write.
        s.DeleteKey("gone");
        s.SetFloat("f", 2.5f);
        ASSERT_TRUE(s.Flush());
        // The clearing and the write after it go out in one flush, and their order counts:
        // GoldenPizza must survive, while "kept" and "f" must not.
        s.DeleteAll();
        s.SetInt("GoldenPizza", 3);
        ASSERT_TRUE(s.Flush());
        s.SetInt("unflushed", 9);
        // The destructor flushes what is left, like the application's end.
    }
    PreferenceStore again(file);
    // The two are GoldenPizza and "unflushed".
    EXPECT_EQ(again.values().size(), 2u);
    EXPECT_EQ(again.GetInt("GoldenPizza"), 3);
    EXPECT_EQ(again.GetInt("unflushed"), 9);
}

// A child process flushes without end and reports each finished round through a pipe. The parent
// kills it once round 200 has been reported, then checks that the file holds at least what was
// reported and that no round is half there.
TEST_F(PreferenceStoreTest, KilledWriterLosesNothingItFlushed) {
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFd[0]);
        PreferenceStore s(file);
        for (int i = 0;; ++i) {
            // The count, the money and a new key change together before one flush, so a file
            // showing only some of them would betray a torn commit.
            s.SetInt("count", i);
            s.SetString("Money", std::to_string(i * 1000));
            s.SetString("k" + std::to_string(i), std::string(200, char('a' + i % 26)));
            // The number is sent only after Flush has returned true, so whatever the parent reads
            // was already committed.
            if (s.Flush() && write(pipeFd[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // The parent's own copy of the write end must go, or the reading loop after the kill would
    // never see the end of the pipe.
    close(pipeFd[1]);
    int last = -1, got;
    while (last < 200 && read(pipeFd[0], &got, sizeof got) == sizeof got) last = got;
    kill(child, SIGKILL);
    // Once the child is reaped, no more numbers can arrive and the file no longer changes. The
    // loop below then collects reports sent before the kill.
    waitpid(child, nullptr, 0);
    while (read(pipeFd[0], &got, sizeof got) == sizeof got) last = got;
    close(pipeFd[0]);
    ASSERT_GE(last, 200);

    PreferenceStore s(file);
    const int count = s.GetInt("count", -1);
    // The kill can land between a flush and its report, so the file may be ahead of the last
    // number but not behind it.
    EXPECT_GE(count, last);
    // With a count of 205, Money has to be "205000"; another value would come from a different
    // round.
    EXPECT_EQ(s.GetString("Money"), std::to_string(count * 1000));
    for (int i = 0; i <= last; ++i) EXPECT_EQ(s.GetString("k" + std::to_string(i)).size(), 200u) << i;
}

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideNotOverwritten) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, but it is somebody's save";
    }
    PreferenceStore s(file);
    // The store still opens, and movedAside() names the place where the old bytes went.
    ASSERT_FALSE(s.movedAside().empty());
    std::ifstream in(s.movedAside(), std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), "this is not a database, but it is somebody's save");
    s.SetInt("fresh", 1);
    EXPECT_TRUE(s.Flush());
    PreferenceStore again(file);
    EXPECT_EQ(again.GetInt("fresh"), 1);
    // The second opening finds the database the first store made, so nothing is moved this time.
    EXPECT_TRUE(again.movedAside().empty());
}

TEST(DataDirectoryTest, FlagThenEnvironmentThenXdg) {
    setenv("PIZZERIA_DATA_DIR", "/tmp/env-dir", 1);
    // The flag wins although the environment variable is set as well.
    EXPECT_EQ(DataDirectory("/tmp/flag"), fs::path("/tmp/flag"));
    EXPECT_EQ(DataDirectory(), fs::path("/tmp/env-dir"));
    // Variables last for the whole process, so each is removed after use; this one must also be
    // gone before XDG_DATA_HOME is tried alone.
    unsetenv("PIZZERIA_DATA_DIR");
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(DataDirectory(), fs::path("/tmp/xdg/pizzeria"));
    unsetenv("XDG_DATA_HOME");
}

TEST_F(PreferenceStoreTest, LastingTableOutlivesDeleteAllAndTravelsWithTheFile) {
    {
        PreferenceStore s(file);
        s.SetString("Money", "5");
        s.SetLasting("PlayTime", 60);
        ASSERT_TRUE(s.Flush());
        s.DeleteAll();  // a reset
        s.SetInt("GoldenPizza", 1);
        s.SetLasting("PlayTime", 61);
        ASSERT_TRUE(s.Flush());  // one commit holds both tables
        // Two flushes make two commits, although the second carries a deletion and writes to both
        // tables.
        EXPECT_EQ(s.commits(), 2u);
    }
    PreferenceStore again(file);
    EXPECT_EQ(again.values(), (PreferenceStore::Values{{"GoldenPizza", 1}}));
    EXPECT_EQ(again.lastingValues(), (PreferenceStore::Values{{"PlayTime", 61}}));
    std::string error;
    ASSERT_TRUE(again.BackupTo(dir / "backup.sqlite3", error)) << error;
    PreferenceStore::Values lasting;
    ASSERT_TRUE(PreferenceStore::ReadFile(dir / "backup.sqlite3", error, false, &lasting)) << error;
    EXPECT_EQ(lasting, again.lastingValues());
    // In memory, a backup is a new file with both tables.
    PreferenceStore memory;
    memory.SetLasting("Notation", 2);
    ASSERT_TRUE(memory.BackupTo(dir / "memory.sqlite3", error)) << error;
    // Emptied so that values from the first backup cannot pass for those of the second.
    lasting.clear();
    ASSERT_TRUE(PreferenceStore::ReadFile(dir / "memory.sqlite3", error, false, &lasting)) << error;
    EXPECT_EQ(lasting, (PreferenceStore::Values{{"Notation", 2}}));
}

TEST_F(PreferenceStoreTest, SaveFromBeforeTheLastingTableReadsWithNone) {
    {
        PreferenceStore s(file);
        s.SetString("Money", "5");
        ASSERT_TRUE(s.Flush());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Dropping the table through plain SQLite leaves a file with ordinary values only, which both
    // ReadFile and a new store must accept.
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE lasting", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    PreferenceStore::Values lasting;
    const auto values = PreferenceStore::ReadFile(file, error, false, &lasting);
    ASSERT_TRUE(values) << error;
    EXPECT_EQ(values->size(), 1u);
    EXPECT_TRUE(lasting.empty());
    PreferenceStore again(file);
    EXPECT_EQ(again.status(), PreferenceStore::OpenStatus::Opened);
    again.SetLasting("PlayTime", 1);
    // This flush can succeed only if the store has put the dropped table back by now.
    ASSERT_TRUE(again.Flush());
    EXPECT_EQ(PreferenceStore(file).lastingValues().size(), 1u);
}
