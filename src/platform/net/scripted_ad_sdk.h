#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/net/ad_sdk.h"

namespace platform::net {

// Answers as a test tells it. Requests are recorded; answers queued by the test (or by the default rules) are
// delivered at the next Poll.
class ScriptedAdSdk : public AdSdk {
public:
    struct Request {
        std::string kind;  // "initialize", "load", "show"
        std::string placement;
    };

    bool initializeSucceeds = true;
    bool loadSucceeds = true;
    // How a show ends unless the test answers it by hand (autoAnswerShows false).
    bool autoAnswerShows = true;
    bool showFails = false;
    AdsShowCompletionState showState = AdsShowCompletionState::Completed;

    void Initialize(const std::string& gameId, bool testMode, IAdsInitializationListener* listener) override;
    void Load(const std::string& placement, IAdsLoadListener* listener) override;
    void Show(const std::string& placement, IAdsShowListener* listener) override;
    void Poll() override;
    void Forget(const void* listener) override;

    // Answers for the test to queue by hand.
    void CompleteShow(const std::string& placement, AdsShowCompletionState state);
    void FailShow(const std::string& placement);
    void FailLoad(const std::string& placement);

    const std::vector<Request>& requests() const { return requests_; }
    std::vector<std::string> Shown() const;  // placements of the show requests, in order
    void ClearRequests() { requests_.clear(); }
    std::string gameId;
    bool testMode = true;

private:
    struct Answer {
        const void* listener;
        std::function<void()> call;
    };
    IAdsShowListener* lastShowListener_ = nullptr;
    IAdsLoadListener* lastLoadListener_ = nullptr;
    std::vector<Request> requests_;
    std::vector<Answer> answers_;
};

}  // namespace platform::net
