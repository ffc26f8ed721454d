/*
 * Keeps the current opener, a recording one until another is installed, checks addresses, and
 * starts xdg-open for those that pass. Open launches the process and returns at once; the process
 * id stays in running_ until Reap finds it ended.
 */
#include "platform/net/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "platform/log.h"

extern char** environ;

namespace platform::net {
namespace {
std::shared_ptr<UrlOpener>& Installed() {
    static std::shared_ptr<UrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    return opener;
}
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
    return s.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}
}  // namespace

UrlOpener& UrlOpener::Current() { return *Installed(); }
void UrlOpener::Install(std::shared_ptr<UrlOpener> opener) {
    Installed() = opener ? std::move(opener) : std::make_shared<RecordingUrlOpener>();
}

bool UrlOpener::IsOpenable(const std::string& url) {
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
    if (url.size() > 2048) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Refuses the space, the control characters below it and DEL. Without the unsigned cast,
        // bytes from 0x80 up could compare as negative and be refused too.
        return u <= 0x20 || u == 0x7f;
    });
}

SystemUrlOpener::~SystemUrlOpener() { Reap(); }

void SystemUrlOpener::Reap() {
    std::erase_if(running_, [](int pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == 0) return false;  // still running
        if (done == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            Log::Warning("xdg-open could not open the address");
        return true;  // ended, or not ours to wait for any more
    });
}

bool SystemUrlOpener::Open(const std::string& url) {
    Reap();
    if (!IsOpenable(url)) {
        Log::Warning("not opening an address that is not http or https");
        return false;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Zero means only that the process was started; a failure inside xdg-open shows later, as a
    // non-zero exit status in Reap.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("could not start xdg-open");
        return false;
    }
    running_.push_back(int(pid));
    return true;
}

bool RecordingUrlOpener::Open(const std::string& url) {
    if (!IsOpenable(url)) return false;
    opened.push_back(url);
    return true;
}

}  // namespace platform::net
