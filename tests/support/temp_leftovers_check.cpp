// After the tests of a run: nothing they made is left in the temporary folder. Scratch files and folders are
// named "pizzeria..." and carry the process id, so what this run left behind is told from what other runs made;
// process ids come round again, so what already bore this run's id when it started is an older run's and is not
// counted. Other programs' names are not looked at: their digits match some run's id often enough (a uuid's
// group of four digits does), which failed runs that had left nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

namespace {
namespace fs = std::filesystem;

bool MadeBy(const std::string& name, const std::string& pid) {
    if (name.rfind("pizzeria", 0) != 0) return false;
    for (size_t at = name.find(pid); at != std::string::npos; at = name.find(pid, at + 1)) {
        const size_t end = at + pid.size();
        const bool before = at > 0 && (name[at - 1] == '-' || name[at - 1] == '_');
        const bool after = end == name.size() || !std::isdigit(static_cast<unsigned char>(name[end]));
        if (before && after) return true;
    }
    return false;
}

std::set<std::string> NamesMadeBy(const std::string& pid) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
        std::string name = entry.path().filename().string();
        if (MadeBy(name, pid)) names.insert(std::move(name));
    }
    return names;
}

class TempLeftovers : public ::testing::Environment {
public:
    void SetUp() override { before_ = NamesMadeBy(std::to_string(::getpid())); }
    void TearDown() override {
        for (const std::string& name : NamesMadeBy(std::to_string(::getpid()))) {
            if (!before_.contains(name))
                ADD_FAILURE() << "left in the temporary folder: " << (fs::temp_directory_path() / name).string();
        }
    }

private:
    std::set<std::string> before_;
};

[[maybe_unused]] const auto* const kInstalled = ::testing::AddGlobalTestEnvironment(new TempLeftovers);
}  // namespace
