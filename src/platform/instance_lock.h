#pragma once
#include <filesystem>
#include <string>

namespace platform {

// One running copy of the game per data directory: an advisory lock on a small file beside the save, held
// for the life of the object and dropped by the system when the process ends (a kill included).
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of `dataDir`, waiting up to `waitSeconds` (0: a single try) for another copy to end.
    bool Acquire(const std::filesystem::path& dataDir, double waitSeconds = 0);
    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    // What a second copy says when another one runs with the save in `dataDir`.
    static std::string RunningMessage(const std::filesystem::path& dataDir);

private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace platform
