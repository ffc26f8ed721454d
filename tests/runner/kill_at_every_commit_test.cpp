// One scripted session on an SQLite save, killed right after each of its commits in turn (SIGKILL from the
// store's commit hook, in a child process), then started again on what the kill left: the save holds exactly
// what that commit held (the lasting table with the statistics too), no purchase is half done, no bought floor
// is lost and buying goes on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "economy/records.h"
#include "platform/preference_store.h"
#include "runner/headless_runner.h"

using namespace pizzeria;
namespace fs = std::filesystem;
using platform::PreferenceStore;

namespace {
// Hires, level-ups of several levels, floors, an hour away with its claim, restarts and a golden-pizza reset.
const char* kSession = R"(money 2000
buy-floor 1
manager chef 0
hire
manager elevator
hire
manager delivery
hire
boost chef 0
boost elevator
wait 12
money 1000000
open elevator
levels 5 elevator
buy elevator
open delivery
levels 3 delivery
buy delivery
open floor 1
levels 10
buy
close
buy-floor 2
manager chef 1
hire
restart
wait 20
blur
away 3600
focus
claim
buy-floor 3
restart
money 60000000000
golden
play
wait 1
money 5000
buy-floor 1
restart
)";

// The lines that are one player action each: every one of them commits at most once.
bool IsPurchase(const std::string& line) {
    for (const char* p : {"buy-floor", "hire", "buy", "claim", "golden", "money", "boost"})
        if (line.rfind(p, 0) == 0 && (line.size() == std::string(p).size() || line[std::string(p).size()] == ' '))
            return true;
    return false;
}

struct Commit {
    int line;  // the script line that made it
    PreferenceStore::Values values;
    PreferenceStore::Values lasting;
};

class KillAtEveryCommitTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("pizzeria-kill-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        PreferenceStore::SetCommitHookForTesting(nullptr);
        fs::remove_all(root);
    }
    static HeadlessRunner::Options On(const fs::path& file) {
        HeadlessRunner::Options o;
        o.saveFile = file.string();
        return o;
    }
    // Plays the session line by line, calling `beforeLine` with each line's number.
    static bool Play(const fs::path& file, const std::function<void(int)>& beforeLine) {
        HeadlessRunner runner(On(file));
        std::istringstream script(kSession);
        std::ostringstream out;
        std::string line, error;
        for (int n = 1; std::getline(script, line); ++n) {
            beforeLine(n);
            if (!runner.Execute(line, out, error)) return ADD_FAILURE() << "line " << n << ": " << error, false;
        }
        return true;
    }
    fs::path root;
};
}  // namespace

TEST_F(KillAtEveryCommitTest, EveryCommitSurvivesAKillAndTheGameGoesOnFromIt) {
    // The session once through, with what every commit held.
    std::vector<Commit> commits;
    int line = 0;
    std::vector<std::string> lines;
    {
        std::istringstream script(kSession);
        for (std::string l; std::getline(script, l);) lines.push_back(l);
    }
    PreferenceStore::SetCommitHookForTesting([&](const PreferenceStore& s) {
        if (s.file().empty()) return;
        commits.push_back({line, s.values(), s.lastingValues()});
    });
    ASSERT_TRUE(Play(root / "reference" / "preferences.sqlite3", [&](int n) { line = n; }));
    PreferenceStore::SetCommitHookForTesting(nullptr);
    ASSERT_GT(commits.size(), 20u);
    std::map<int, int> perLine;
    for (const Commit& c : commits) ++perLine[c.line];
    for (const auto& [n, count] : perLine)
        if (n > 0 && IsPurchase(lines[size_t(n - 1)])) {
            EXPECT_EQ(count, 1) << "line " << n << " '" << lines[size_t(n - 1)] << "'";
        }

    for (size_t k = 1; k <= commits.size(); ++k) {
        const int at = commits[k - 1].line;
        SCOPED_TRACE("killed after commit " + std::to_string(k) + " of line " + std::to_string(at) + " '" +
                     (at > 0 ? lines[size_t(at - 1)] : std::string("the first start")) + "'");
        const fs::path file = root / std::to_string(k) / "preferences.sqlite3";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            uint64_t seen = 0;
            PreferenceStore::SetCommitHookForTesting([&](const PreferenceStore& s) {
                if (!s.file().empty() && ++seen == k) raise(SIGKILL);
            });
            Play(file, [](int) {});
            _exit(3);  // the session ended without reaching commit k
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        std::string error;
        PreferenceStore::Values lastingLeft;
        const auto left = PreferenceStore::ReadFile(file, error, false, &lastingLeft);
        ASSERT_TRUE(left) << error;
        EXPECT_EQ(*left, commits[k - 1].values) << "the save is exactly what the last commit held";
        EXPECT_EQ(lastingLeft, commits[k - 1].lasting) << "and so is its lasting table";

        // The game again on what was left.
        HeadlessRunner again(On(file));
        EXPECT_EQ(again.world().preferences().status(), PreferenceStore::OpenStatus::Opened);
        const auto dump = again.Dump();
        const KitchenMap owned = KitchenMapFromJson(left->count("KitchensSave")
                                                        ? std::get<std::string>(left->at("KitchensSave"))
                                                        : std::string("{}"));
        int top = 0;
        for (const auto& [index, stats] : owned) {
            top = std::max(top, index);
            bool shown = false;
            for (const auto& f : dump["floors"])
                if (f["index"] == index) shown = !f["forSale"].get<bool>() && f["record"]["CurrentLevel"] == stats.CurrentLevel;
            EXPECT_TRUE(shown) << "bought floor " << index << " is in the building with its level";
        }
        for (const auto& [key, value] : again.world().preferences().values())
            EXPECT_EQ(key.find(".unreadable"), std::string::npos) << key;
        for (const auto& [key, value] : again.world().preferences().lastingValues())
            EXPECT_EQ(key.find(".unreadable"), std::string::npos) << key;
        // Not frozen: the floor above the owned ones is for sale and can be bought.
        std::ostringstream out;
        ASSERT_TRUE(again.Execute("money 1e15", out, error)) << error;
        ASSERT_TRUE(again.Execute("buy-floor " + std::to_string(top + 1), out, error)) << error;
        ASSERT_TRUE(again.Execute("wait 0.1", out, error)) << error;
        bool bought = false;
        const auto after = again.Dump();
        for (const auto& f : after["floors"])
            if (f["index"] == top + 1) bought = !f["forSale"].get<bool>();
        EXPECT_TRUE(bought);
    }
}
