#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);  // closing drops the lock
}

bool InstanceLock::Acquire(const std::filesystem::path& dataDir, double waitSeconds) {
    if (fd_ >= 0) return true;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path file = dataDir / "pizzeria.lock";
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);  // a read-only data directory still locks
    if (fd < 0) {
        // Without a lock file (a read-only folder with none in it) nothing can tell two copies apart; the
        // store then guards the save on its own, so the game goes on.
        error_.clear();
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            error_ = std::string("the lock of ") + file.string() + " cannot be taken: " + std::strerror(errno);
            close(fd);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            error_ = RunningMessage(dataDir);
            close(fd);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    fd_ = fd;
    return true;
}

std::string InstanceLock::RunningMessage(const std::filesystem::path& dataDir) {
    return "Pizzeria is already running with the save in " + dataDir.string();
}

}  // namespace platform
