#pragma once
#include <memory>
#include <string>

namespace platform::net {

enum class AdsInitializationError { Unknown, InvalidArgument, InternalError };
enum class AdsLoadError { Unknown, NoFill, InternalError, NotInitialized };
enum class AdsShowError { Unknown, NotReady, NotInitialized, InternalError };
enum class AdsShowCompletionState { Skipped, Completed, Unknown };

struct IAdsInitializationListener {
    virtual ~IAdsInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdsInitializationError error, const std::string& message) = 0;
};
struct IAdsLoadListener {
    virtual ~IAdsLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placement) = 0;
    virtual void OnAdFailedToLoad(const std::string& placement, AdsLoadError error, const std::string& message) = 0;
};
struct IAdsShowListener {
    virtual ~IAdsShowListener() = default;
    virtual void OnAdShowFailure(const std::string& placement, AdsShowError error, const std::string& message) = 0;
    virtual void OnAdShowStart(const std::string& placement) = 0;
    virtual void OnAdShowClick(const std::string& placement) = 0;
    virtual void OnAdShowComplete(const std::string& placement, AdsShowCompletionState state) = 0;
};

// The advertising SDK as the game uses it. Every answer comes through a listener, in a later frame on the main
// thread (from Poll); each show request gets exactly one completion or failure.
class AdSdk {
public:
    virtual ~AdSdk() = default;
    virtual void Initialize(const std::string& gameId, bool testMode, IAdsInitializationListener* listener) = 0;
    virtual void Load(const std::string& placement, IAdsLoadListener* listener) = 0;
    virtual void Show(const std::string& placement, IAdsShowListener* listener) = 0;
    virtual void Poll() = 0;
    // Drops every pending answer to a listener that is going away.
    virtual void Forget(const void* listener) = 0;

    static AdSdk& Current();
    static void Install(std::shared_ptr<AdSdk> sdk);
};


}  // namespace platform::net
