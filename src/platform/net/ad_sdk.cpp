/*
 * Holds the current advertising SDK and a default one that refuses each request. A call queues a
 * failure for its listener and Poll delivers it, so the listener is not called from inside its own
 * request.
 */
#include "platform/net/ad_sdk.h"

#include <functional>
#include <vector>

namespace platform::net {
namespace {
// No advertising at all (offline): initialization, loads and shows fail one frame later.
class NoAdSdk : public AdSdk {
public:
    void Initialize(const std::string&, bool, IAdsInitializationListener* l) override {
        Queue(l, [l] { l->OnInitializationFailed(AdsInitializationError::InternalError, "no advertising"); });
    }
    void Load(const std::string& p, IAdsLoadListener* l) override {
        Queue(l, [l, p] { l->OnAdFailedToLoad(p, AdsLoadError::NotInitialized, "no advertising"); });
    }
    void Show(const std::string& p, IAdsShowListener* l) override {
        Queue(l, [l, p] { l->OnAdShowFailure(p, AdsShowError::NotInitialized, "no advertising"); });
    }
    void Poll() override {
        // Takes the queue out first, so a request made by a listener here waits for the next Poll.
        auto now = std::move(answers_);
        answers_.clear();
        for (auto& a : now) a.second();
    }
    void Forget(const void* listener) override {
        std::erase_if(answers_, [&](const auto& a) { return a.first == listener; });
    }

private:
    template <class T>
    void Queue(T* l, std::function<void()> call) {
        // The cast gives the address of the whole object, so one key covers a class with several
        // listener interfaces; Forget compares against that address. A null listener gets no
        // answer.
        if (l) answers_.emplace_back(dynamic_cast<const void*>(l), std::move(call));
    }
    std::vector<std::pair<const void*, std::function<void()>>> answers_;
};

std::shared_ptr<AdSdk>& Installed() {
    static std::shared_ptr<AdSdk> sdk = std::make_shared<NoAdSdk>();
    return sdk;
}
}  // namespace

AdSdk& AdSdk::Current() { return *Installed(); }
// Null brings the refusing SDK back.
void AdSdk::Install(std::shared_ptr<AdSdk> sdk) { Installed() = sdk ? std::move(sdk) : std::make_shared<NoAdSdk>(); }

}  // namespace platform::net
