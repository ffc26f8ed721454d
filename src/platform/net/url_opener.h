#pragma once
#include <memory>
#include <string>
#include <vector>

namespace platform::net {

// Opens an address through the system (the browser or the store application).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
    virtual void Poll() {}  // once a frame: finishes what Open started, never waiting

    static UrlOpener& Current();
    static void Install(std::shared_ptr<UrlOpener> opener);
    // Only absolute http and https addresses without blanks or control characters are ever opened.
    static bool IsOpenable(const std::string& url);
};

// xdg-open started with posix_spawnp, the address as its one argument: no shell ever sees it. The frame never
// waits for it: a started opener counts as opened, and it is reaped once it has ended (at the next Open, at
// Reap, or when the opener goes).
class SystemUrlOpener : public UrlOpener {
public:
    ~SystemUrlOpener() override;
    bool Open(const std::string& url) override;
    void Reap();  // collects the openers that have ended, without waiting
    void Poll() override {
        if (!running_.empty()) Reap();
    }
    size_t running() const { return running_.size(); }

private:
    std::vector<int> running_;  // process ids not yet reaped
};

// Remembers what it was asked to open (tests, headless runs).
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
    std::vector<std::string> opened;
};

}  // namespace platform::net
