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

    static UrlOpener& Current();
    static void Install(std::shared_ptr<UrlOpener> opener);
    // Only absolute http and https addresses without blanks or control characters are ever opened.
    static bool IsOpenable(const std::string& url);
};

// xdg-open started with posix_spawnp, the address as its one argument: no shell ever sees it.
class SystemUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Remembers what it was asked to open (tests, headless runs).
class RecordingUrlOpener : public UrlOpener {
public:
    bool Open(const std::string& url) override;
    std::vector<std::string> opened;
};

}  // namespace platform::net
