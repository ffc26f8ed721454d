#pragma once
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace pizzeria::test {

// File permissions bind only an ordinary user, and the suite runs as root on CI: a check of what a
// read-only save does runs as one (nobody) in a child process. `body` returns its faults, one line each;
// they come back to the test, with a line of their own when the child did not end normally.
inline std::vector<std::string> RunAsOrdinaryUser(const std::function<std::vector<std::string>()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {"no pipe to the child"};
    const pid_t child = fork();
    if (child < 0) return {"fork failed"};
    if (child == 0) {
        close(fds[0]);
        std::string said;
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            said = "the child could not become an ordinary user\n";
        } else {
            for (const std::string& fault : body()) said += fault + "\n";
        }
        for (size_t at = 0; at < said.size();) {
            const ssize_t n = write(fds[1], said.data() + at, said.size() - at);
            if (n <= 0) break;
            at += size_t(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string heard;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) heard.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<std::string> faults;
    for (size_t at = 0, end; (end = heard.find('\n', at)) != std::string::npos; at = end + 1)
        faults.push_back(heard.substr(at, end - at));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        faults.push_back("the child ended with status " + std::to_string(status));
    return faults;
}

// The save file and its folder made read-only for everyone; Writable undoes it.
inline void MakeReadOnly(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}
inline void MakeWritable(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    fs::permissions(file.parent_path(), fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace pizzeria::test
