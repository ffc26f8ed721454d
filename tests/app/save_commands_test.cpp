// The save from the command line and from a second copy of the game: export and import, backups listed and
// restored, a second running copy, a busy and a read-only save.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <fstream>
#include <sstream>

#include "app/app_main.h"
#include "app/save_commands.h"
#include "economy/save_backups.h"
#include "economy/save_transfer.h"
#include "platform/instance_lock.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "runner/headless_runner.h"
#include "support/ordinary_user.h"

using namespace pizzeria;
namespace fs = std::filesystem;
using platform::PreferenceStore;

namespace {
// Gives each test a folder of its own, named by process id and test name, so tests run side by
// side do not meet. The helpers work on whatever `dir` names at the time of the call: a test that
// points `dir` elsewhere has moved to another machine's save.
class SaveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("pizzeria-savecmd-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would otherwise be played on as
        // if it were this test's save.
        fs::remove_all(root);
        fs::create_directories(root);
        // Only named here, not created: a test may open its first store while the folder does not
        // exist yet.
        dir = root / "data";
    }
    void TearDown() override {
        // Entries cannot be removed from a folder its owner may not write to, so the owner's
        // rights come back before the removal.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
    fs::path File() const { return dir / "preferences.sqlite3"; }
    // A game played on the save in `dir`: floors, managers, levels.
    void Play(const std::string& script) {
        // The runner is destroyed on return, so a caller reads the file with no game of this
        // helper still on it. A failed ASSERT leaves only this helper; the calling test goes on,
        // marked as failed.
        HeadlessRunner::Options o;
        o.saveFile = File().string();
        HeadlessRunner runner(o);
        std::istringstream in(script);
        std::ostringstream out;
        std::string error;
        ASSERT_TRUE(runner.Run(in, out, error)) << error;
    }
    // The values as they stand in the file, read without opening a store on it. A failed read
    // marks the test as failed and gives an empty set, so the caller still has something to
    // compare.
    PreferenceStore::Values Stored() {
        std::string error;
        auto v = PreferenceStore::ReadFile(File(), error);
        EXPECT_TRUE(v) << error;
        return v ? *v : PreferenceStore::Values{};
    }
    // The lasting values (statistics and settings) come out through ReadFile's last argument,
    // apart from the values it returns, so comparing Stored() alone would not notice their loss.
    PreferenceStore::Values StoredLasting() {
        std::string error;
        PreferenceStore::Values lasting;
        EXPECT_TRUE(PreferenceStore::ReadFile(File(), error, false, &lasting)) << error;
        return lasting;
    }
    // Takes the options by value, so the folder is filled in for this call only and the caller may
    // use its options again after `dir` changed. Where RunSaveCommand gives no status the result
    // is -1, which no test expects, so options not taken for a save command fail the check.
    int Command(AppOptions o) {
        o.dataDir = dir.string();
        return RunSaveCommand(o).value_or(-1);
    }
    fs::path root, dir;
};

// Ends with one manager hired, which gives the lasting statistics a value that is not empty to
// compare.
const char* kSession = "money 5000\nbuy-floor 1\nmanager chef 0\nhire\nopen floor 0\nlevels 10\nbuy\nclose\n";
}  // namespace

TEST_F(SaveCommandsTest, AnExportImportedElsewhereIsTheSameSaveKeyByKey) {
    Play(kSession);
    const auto before = Stored();
    const auto lastingBefore = StoredLasting();
    // Makes sure there is something lasting to carry over; two empty sets would compare equal
    // below and prove nothing.
    EXPECT_EQ(lastingBefore.at("ManagersHired"), PreferenceStore::Value(1));
    AppOptions exp;
    exp.exportSave = (root / "save.json").string();
    ASSERT_EQ(Command(exp), 0);
    std::ifstream json(root / "save.json");
    std::stringstream text;
    text << json.rdbuf();
    EXPECT_NE(text.str().find("\"format\": \"pizzeria-save\""), std::string::npos);
    EXPECT_NE(text.str().find("\"version\": 1"), std::string::npos);

    // From here on File(), Play, Stored and Command work on the second save; the first is reached
    // only through the exported file.
    dir = root / "other";
    Play("money 1\n");  // another machine's save, replaced by the import
    AppOptions imp;
    imp.importSave = (root / "save.json").string();
    ASSERT_EQ(Command(imp), 0);
    const auto after = Stored();
    // Two passes make this an equality that names the key at fault: the first finds a key lost or
    // changed, the second a key too many, such as one left over from the replaced save.
    for (const auto& [key, value] : before) {
        EXPECT_TRUE(after.count(key) && after.at(key) == value) << key;
    }
    for (const auto& [key, value] : after) EXPECT_TRUE(before.count(key)) << key;
    EXPECT_EQ(StoredLasting(), lastingBefore) << "the statistics and settings came along";
    // The import has to put the replaced save away first, exactly once. Backups made for other
    // reasons are skipped, and the one that counts must hold the Money of 1 played into the second
    // save, not the imported fortune.
    int kept = 0;
    for (const auto& b : SaveBackups::List(dir / "backups")) {
        if (b.reason != SaveBackups::Reason::BeforeImport) continue;
        ++kept;
        std::string error;
        auto old = PreferenceStore::ReadFile(b.file, error);
        ASSERT_TRUE(old) << error;
        EXPECT_EQ(old->at("Money"), PreferenceStore::Value(std::string("1"))) << "the replaced save";
    }
    EXPECT_EQ(kept, 1);
}

TEST_F(SaveCommandsTest, AnImportThatCannotBeReadOrHoldsBadValuesChangesNothing) {
    Play(kSession);
    const auto before = Stored();
    // `says` is a piece of the expected error, so a file refused for a different reason than the
    // one its row is about still fails the test.
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"not JSON", "{oops", "not a JSON document"},
        {"another document", R"({"name":"x"})", "not an exported Pizzeria save"},
        {"a format that is not a name", R"({"format":{"version":1},"version":1,"keys":{}})", "not an exported Pizzeria save"},
        {"a newer format", R"({"format":"pizzeria-save","version":7,"keys":{}})", "format version 7"},
        {"a value of the wrong type", R"({"format":"pizzeria-save","version":1,"keys":{"Money":{"type":"int","value":5}}})",
         "Money: stored as an int"},
        {"money the game would refuse",
         R"({"format":"pizzeria-save","version":1,"keys":{"Money":{"type":"string","value":"nan"}}})", "Money"},
        {"a level past the game",
         R"({"format":"pizzeria-save","version":1,"keys":{"ElevatorManagerStats":{"type":"string","value":"{\"CurrLevel\":-3}"}}})",
         "ElevatorManagerStats"},
        {"music louder than the switch's on",
         R"({"format":"pizzeria-save","version":1,"keys":{"Music":{"type":"float","value":40.0}}})", "Music: sound level"},
        {"an int of 2^64 - 1, which would wrap to -1",
         R"({"format":"pizzeria-save","version":1,"keys":{"Lang":{"type":"int","value":18446744073709551615}}})",
         "key 'Lang' is not"},
        {"a language past the list", R"({"format":"pizzeria-save","version":1,"keys":{"Lang":{"type":"int","value":512}}})",
         "Lang: language code 512"},
        {"a negative play time",
         R"({"format":"pizzeria-save","version":1,"keys":{},"lasting":{"PlayTime":{"type":"int","value":-5}}})",
         "PlayTime: -5 is out of range"},
        {"a notation the game does not have",
         R"({"format":"pizzeria-save","version":1,"keys":{},"lasting":{"Notation":{"type":"int","value":3}}})",
         "Notation: 3 is not one of the choices"},
        {"lasting keys that are not an object",
         R"({"format":"pizzeria-save","version":1,"keys":{},"lasting":[1]})", "lasting keys are not an object"},
        {"a key with a NUL, which a C string would cut to Money",
         R"({"format":"pizzeria-save","version":1,"keys":{"Money\u0000x":{"type":"string","value":"999999"}}})",
         "holds a control character"},
        {"a key with a line break",
         R"({"format":"pizzeria-save","version":1,"keys":{"Money\nx":{"type":"string","value":"1"}}})",
         "holds a control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary stream is closed at the end of this statement, so the import finds the
        // whole text; opening it again in the next round cuts off the text before.
        std::ofstream(root / "bad.json") << c.text;
        std::string error;
        // A new store for each case, closed at the end of the round, so nothing a refused import
        // left in memory reaches the next case. Had any of them written something, the comparison
        // after the loop would show it.
        PreferenceStore store(File());
        EXPECT_FALSE(SaveTransfer::Import(store, root / "bad.json", error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(Stored(), before);
}

TEST_F(SaveCommandsTest, ValuesKeptAsideThatJsonHasNoNumberOrTextForExportAndReadBack) {
    // What a damaged save leaves under .unreadable keys: a NaN or infinite level, bytes that are not UTF-8;
    // and the largest float, whose shortest text reads as a double just past it.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The kinds are mixed on purpose: a plain text to show that ordinary values are unharmed,
    // three floats at the edges of what JSON numbers can say, and a text with two stray bytes.
    const PreferenceStore::Values kept = {
        {"Money", std::string("12")},
        {"Music.unreadable", nan},
        {"SFX.unreadable", -inf},
        {"TotalTTP", std::numeric_limits<float>::max()},
        {"KitchensSave.unreadable", std::string("{\"0\":\xff\xfe}")},
    };
    const std::string json = SaveTransfer::ToJson(kept);
    std::string error;
    const auto back = SaveTransfer::FromJson(json, error);
    ASSERT_TRUE(back) << error << "\n" << json;
    // A NaN equals nothing, itself included, so it is checked with isnan where the others are
    // compared.
    EXPECT_TRUE(std::isnan(std::get<float>(back->at("Music.unreadable"))));
    EXPECT_EQ(back->at("SFX.unreadable"), PreferenceStore::Value(-inf));
    // The largest float is about 3.40282347e38 and its shortest text is 3.4028235e38, slightly
    // more when read as a double. A reader refusing whatever exceeds the largest float would lose
    // this value.
    EXPECT_EQ(back->at("TotalTTP"), PreferenceStore::Value(std::numeric_limits<float>::max()));
    // The one value that does not come back as it was: \xff and \xfe are replaced one by one, so
    // two bytes become two U+FFFD of three bytes each (EF BF BD), and the text around them stays.
    EXPECT_EQ(back->at("KitchensSave.unreadable"), PreferenceStore::Value(std::string("{\"0\":\xef\xbf\xbd\xef\xbf\xbd}")))
        << "bytes that are not UTF-8 are written as U+FFFD";
    EXPECT_EQ(back->at("Money"), PreferenceStore::Value(std::string("12")));
}

TEST_F(SaveCommandsTest, TheBackupBeforeAGoldenPizzaRestoresTheFortune) {
    Play(std::string(kSession) + "money 60000000000\n");
    // Taken between the two sessions, as the state the backup has to bring back.
    const auto fortune = Stored();
    Play("money 60000000000\ngolden\nplay\n");
    EXPECT_EQ(Stored().at("GoldenPizza"), PreferenceStore::Value(1));
    const auto backups = SaveBackups::List(dir / "backups");
    // Points into `backups`, which therefore has to stay alive and unchanged until the last use of
    // the name below.
    const SaveBackups::Entry* golden = nullptr;
    for (const auto& b : backups)
        if (b.reason == SaveBackups::Reason::GoldenPizza) golden = &b;
    ASSERT_NE(golden, nullptr);
    AppOptions list;
    list.listBackups = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Command(list), 0);
    const std::string listed = testing::internal::GetCapturedStdout();
    EXPECT_NE(listed.find(golden->name), std::string::npos) << listed;
    // The listing shows the money in short form, 60000000000 as $60B, so the player can tell which
    // backup holds the fortune.
    EXPECT_NE(listed.find("$60B"), std::string::npos) << listed;

    AppOptions restore;
    restore.restoreBackup = golden->name;
    ASSERT_EQ(Command(restore), 0);
    auto restored = Stored();
    EXPECT_EQ(restored.at("Money"), fortune.at("Money"));
    EXPECT_EQ(restored.at("KitchensSave"), fortune.at("KitchensSave"));
    // Counts are compared because the key may be missing from the fortune, and then it must be
    // missing again: a GoldenPizza of 1 left behind by the restore would fail here.
    EXPECT_EQ(restored.count("GoldenPizza"), fortune.count("GoldenPizza"));
    // A name that matches no backup is still a save command, one that fails: status 1, not the -1
    // of options that were not taken.
    restore.restoreBackup = "no-such-backup.sqlite3";
    EXPECT_EQ(Command(restore), 1);
}

TEST_F(SaveCommandsTest, ASecondCopyOnTheSameSaveSaysSoAndLeavesTheSaveAlone) {
    Play(kSession);
    const auto before = Stored();
    // Held by the test's own process, in which the commands below run too, so the lock has to
    // refuse a second holder within one process and not only another program.
    platform::InstanceLock running;
    ASSERT_TRUE(running.Acquire(dir));
    AppOptions headless;
    headless.headless = true;
    headless.dataDir = dir.string();
    // An empty script has no command that could fail, so the status of 1 comes from the save being
    // in use.
    headless.script = "/dev/null";
    headless.waitForSave = 0.2;
    // One capture takes in what the four commands say; the refusal of each is checked by its own
    // exit status.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadless(headless), 1);
    AppOptions window;
    window.dataDir = dir.string();
    EXPECT_EQ(RunDesktop(window), 1);  // before any window opens
    AppOptions picture;  // a picture of the game saved there plays on the save too
    picture.dataDir = dir.string();
    picture.screenshot = (root / "picture.png").string();
    picture.scene = "GameScene";
    picture.waitForSave = 0.2;
    EXPECT_EQ(RunDesktop(picture), 1);
    // The refusal has to come before anything is drawn, or a picture would be left behind.
    EXPECT_FALSE(fs::exists(root / "picture.png"));
    AppOptions exp;
    exp.exportSave = (root / "x.json").string();
    EXPECT_EQ(Command(exp), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("already running"), std::string::npos) << said;
    EXPECT_EQ(Stored(), before);
    // A save moved aside gets "unreadable" in its name; one that is merely in use must not be
    // taken for a damaged one. The whole path is searched, and it holds the test's name, so a test
    // with that word in its name would fail here.
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find("unreadable"), std::string::npos);
}

TEST_F(SaveCommandsTest, ASaveHeldByAnotherProgramIsNeverMovedAside) {
    Play(kSession);
    const auto before = Stored();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
    // With a write-ahead log BEGIN EXCLUSIVE alone still lets others read; the exclusive locking
    // mode shuts readers out as well. The SELECT touches the table, so the file is really in use
    // and not just opened.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        // The scope closes the store while the file is still held, so nothing it does on closing
        // can reach the save after the lock is gone.
        PreferenceStore store(File());
        EXPECT_EQ(store.status(), PreferenceStore::OpenStatus::Busy);
        EXPECT_TRUE(store.movedAside().empty());
        EXPECT_FALSE(store.keepsProgress());
        testing::internal::CaptureStderr();
        // The value is the status the program is to end with: a busy save stops the start instead
        // of letting the player go on with progress that is not kept.
        EXPECT_EQ(CheckOpenedSave(store, dir), std::optional<int>(1));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("in use by another program"), std::string::npos);
    }
    // In exclusive locking mode a COMMIT ends the transaction but keeps the file lock; only
    // closing the connection gives it up, so both come before the save is read again.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Stored(), before);
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find("unreadable"), std::string::npos);
}

TEST_F(SaveCommandsTest, AReadOnlySaveIsPlayedFromAndSaidToKeepNothing) {
    Play(kSession);
    const auto before = Stored();  // a reader leaves the journal's side files beside the save
    // The two rounds differ in what SQLite finds: reading a database with a write-ahead log
    // normally needs its side files, and in the second round they are neither there nor part of
    // what was made read-only.
    for (const bool sideFiles : {true, false}) {
        SCOPED_TRACE(sideFiles ? "with the journal's side files a reader left" : "the file alone");
        // Removed right before the file is made read-only, because the reads of the round before
        // may have left them again. Removing a file that is not there is no error.
        if (!sideFiles)
            for (const char* side : {"-wal", "-shm"}) fs::remove(File().string() + side);
        test::MakeReadOnly(File());
        // Root may write to a file whatever its mode, so the store has to be opened as an ordinary
        // user to meet a read-only save at all. The faults come back as text and are reported by
        // the loop below.
        const auto faults = test::RunAsOrdinaryUser([&] {
            std::vector<std::string> f;
            std::string logged;
            // Set before the store is made, since the warning has to be logged on opening, before
            // the player has changed anything.
            platform::Log::SetSink([&](platform::LogLevel, std::string_view m) { logged += std::string(m) + "\n"; });
            PreferenceStore store(File());
            if (store.status() != PreferenceStore::OpenStatus::ReadOnly) f.push_back("not opened as read-only: " + logged);
            if (store.values() != before) f.push_back("the save was not read");
            if (logged.find("read-only") == std::string::npos || logged.find("will not be kept") == std::string::npos ||
                logged.find("unreadable") != std::string::npos)
                f.push_back("logged: " + logged);
            // The change is accepted in memory, as play goes on, but Flush has to answer false so
            // that nobody is told it was kept.
            store.SetString("Money", "1");
            if (store.Flush()) f.push_back("a flush said it was kept");
            if (!store.movedAside().empty()) f.push_back("moved aside");
            return f;
        });
        for (const std::string& f : faults) ADD_FAILURE() << f;
        // Made writable again before the next round removes the side files and before the final
        // read of this one.
        test::MakeWritable(File());
        EXPECT_EQ(Stored(), before);
    }
}

// Only a regular file of a save's size is read: a device that never ends, a pipe nobody writes to, a folder
// or a huge file are refused at once, and the save stays as it was.
TEST_F(SaveCommandsTest, AnImportReadsOnlyARegularFileOfASaveSize) {
    Play(kSession);
    const auto before = Stored();
    const fs::path fifo = root / "pipe.json", huge = root / "huge.json";
    // A plain open of a pipe for reading waits until somebody writes to it, so an import that
    // opened the file first and looked at its kind afterwards would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    { std::ofstream(huge) << "{"; }
    // One byte over the limit, the smallest size that has to be refused. The size is what gets it
    // refused: the text inside would fail with a different message.
    fs::resize_file(huge, SaveTransfer::MAX_IMPORT_BYTES + 1);  // sparse: nothing is written
    const struct {
        fs::path file;
        const char* says;
    } cases[] = {{"/dev/zero", "not a regular file"}, {fifo, "not a regular file"}, {root, "not a regular file"},
                 {huge, "larger than the largest save"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string error;
        PreferenceStore store(File());
        EXPECT_FALSE(SaveTransfer::Import(store, c.file, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_EQ(Stored(), before);
}

// A key is stored with every byte: one holding a NUL is its own key, never the key its C string would be.
TEST_F(SaveCommandsTest, AKeyIsStoredWithEveryByte) {
    // The length is given because the constructor would otherwise stop at the NUL and make plain
    // "Money": five letters, the NUL and the x are 7 bytes.
    const std::string nul("Money\0x", 7);
    {
        PreferenceStore store(File());
        store.SetString("Money", "12");
        store.SetString(nul, "999");
        ASSERT_TRUE(store.Flush());
        // Deleted only after a flush, so there is a stored row to remove. A delete that took the
        // key as a C string would remove "Money" and leave the other row, which the three checks
        // below tell apart.
        store.DeleteKey(nul);
        ASSERT_TRUE(store.Flush());
    }
    const auto stored = Stored();
    EXPECT_EQ(stored.at("Money"), PreferenceStore::Value(std::string("12")));
    EXPECT_EQ(stored.count(nul), 0u);
    EXPECT_EQ(stored.size(), 1u);
}

// An export is written through a file of its own beside the target: a link planted where the temporary file
// used to be is never followed. It leaves the device's identifiers out unless asked, and an import keeps the
// identifiers of the save it replaces when the file has none.
TEST_F(SaveCommandsTest, AnExportWritesNoFileButItsOwnAndLeavesTheIdentityOut) {
    Play(kSession);
    {
        // Closed before the export runs, so the command finds the identifiers in the file and no
        // other store on it.
        PreferenceStore store(File());
        store.SetString("PlayerID", "device-credential");
        store.SetString("FeedbackID", "feedback-id");
        ASSERT_TRUE(store.Flush());
    }
    const fs::path target = root / "save.json", victim = root / "victim.txt";
    std::ofstream(victim) << "keep me";
    // A writer that opened this name as its temporary file would go through the link and overwrite
    // the victim's text.
    fs::create_symlink(victim, target.string() + ".partial");
    AppOptions exp;
    exp.exportSave = target.string();
    ASSERT_EQ(Command(exp), 0);
    std::ifstream victimIn(victim);
    std::string kept;
    std::getline(victimIn, kept);
    EXPECT_EQ(kept, "keep me");
    std::stringstream text;
    // The temporary stream lives until the end of the statement, long enough for its buffer to be
    // copied.
    text << std::ifstream(target).rdbuf();
    EXPECT_NE(text.str().find("\"Money\""), std::string::npos);
    EXPECT_EQ(text.str().find("device-credential"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("PlayerID"), std::string::npos);
    EXPECT_EQ(text.str().find("feedback-id"), std::string::npos);
    // Only the top level is counted, so the data folder is one entry whatever it holds; a
    // temporary file left behind would make it five.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root)) ++files;
    EXPECT_EQ(files, 4) << "data, the export, the planted link and its target, and nothing else";

    // The same save exported with the identity asked for: finding the credential now shows that it
    // was stored all along and left out above on purpose.
    exp.exportSave = (root / "mine.json").string();
    exp.includeIdentity = true;
    ASSERT_EQ(Command(exp), 0);
    std::stringstream mine;
    mine << std::ifstream(root / "mine.json").rdbuf();
    EXPECT_NE(mine.str().find("device-credential"), std::string::npos);

    dir = root / "other";
    Play("money 1\n");
    {
        PreferenceStore store(File());
        store.SetString("PlayerID", "other-device");
        ASSERT_TRUE(store.Flush());
    }
    AppOptions imp;
    // The export without identifiers is the one imported, so the PlayerID can only be the second
    // save's own; an import that cleared the old keys without keeping it would fail the last
    // check.
    imp.importSave = target.string();
    ASSERT_EQ(Command(imp), 0);
    EXPECT_EQ(Stored().at("PlayerID"), PreferenceStore::Value(std::string("other-device")));
}

// A file whose prefs is not the plain table the game makes is not a save: an endless recursive view, a view
// over another table, a table with other columns. It is moved aside at once (never hung on, never played
// from), and a backup like it is listed as unreadable. A row of a type the game does not know is kept aside.
TEST_F(SaveCommandsTest, APrefsThatIsNotThePlainTableIsNotASave) {
    const char* shapes[] = {
        "CREATE VIEW prefs(key, type, text_value, int_value, float_value) AS WITH RECURSIVE r(n) AS "
        "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT 'k' || n, 0, 'v', NULL, NULL FROM r",
        "CREATE TABLE real_prefs (key TEXT, type INTEGER, text_value TEXT, int_value INTEGER, float_value REAL);"
        "INSERT INTO real_prefs VALUES ('Money', 0, '5', NULL, NULL);"
        "CREATE VIEW prefs AS SELECT * FROM real_prefs",
        "CREATE TABLE prefs (key TEXT PRIMARY KEY, type INTEGER, text_value TEXT, int_value INTEGER, float_value REAL, "
        "extra TEXT GENERATED ALWAYS AS (upper(key)))",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        // A fresh folder for each shape, so a file moved aside or a backup made in the round
        // before cannot stand in for this one's.
        fs::remove_all(dir);
        fs::create_directories(dir / "backups");
        // The same shape goes in as the live save and as a backup, because opening the one and
        // listing the other are separate paths that both have to refuse it.
        for (const fs::path& file : {File(), dir / "backups" / "2027-01-02T12-00-00-daily.sqlite3"}) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, shape, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
            sqlite3_close(db);
        }
        {
            PreferenceStore store(File());
            EXPECT_EQ(store.status(), PreferenceStore::OpenStatus::MovedAside);
            EXPECT_TRUE(store.values().empty());
            // After the move the store is an empty save that works: a flush has to succeed under
            // the old name.
            store.SetString("Money", "3");
            EXPECT_TRUE(store.Flush());
        }
        AppOptions list;
        list.listBackups = true;
        testing::internal::CaptureStdout();
        // An unreadable backup is listed as such and does not make the listing fail.
        EXPECT_EQ(Command(list), 0);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("unreadable"), std::string::npos);
        std::string error;
        EXPECT_FALSE(PreferenceStore::ReadFile(dir / "backups" / "2027-01-02T12-00-00-daily.sqlite3", error, true));
        // SQLite may put side files next to a database it opens. Their names end in "-wal", "-shm"
        // or "-journal", which becomes part of the extension, so a leftover differs from
        // ".sqlite3".
        for (const auto& e : fs::directory_iterator(dir / "backups"))
            EXPECT_EQ(e.path().extension(), ".sqlite3") << "a read left " << e.path();
    }

    // Opening and closing a store makes the genuine table, so in this last part only the row is
    // odd, not the table it is in.
    fs::remove_all(dir);
    { PreferenceStore make(File()); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    // The values fill the table's five columns in order: key, type, text, int and float. The 7 is
    // the type the game does not know.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES ('Money', 7, '123456', NULL, NULL)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    { PreferenceStore store(File()); }  // its next save keeps the row aside
    const auto stored = Stored();
    // The text must not count as money, yet it is not thrown away either: it moves whole to the
    // key with ".unreadable" added, and "Money" itself is gone.
    EXPECT_EQ(stored.count("Money"), 0u);
    ASSERT_EQ(stored.count("Money.unreadable"), 1u);
    EXPECT_EQ(stored.at("Money.unreadable"), PreferenceStore::Value(std::string("123456")));
}
