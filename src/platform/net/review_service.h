#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/sequence.h"

namespace platform::net {

// One answer of the store's review service: a review token, or an error.
class ReviewOperation : public AsyncOperation {
public:
    bool error = false;
    std::string token;
};

// The store's in-app review service. Answers come in a later frame, from Poll.
class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::string& token) = 0;
    virtual void Poll() = 0;

    static ReviewService& Current();
    static void Install(std::shared_ptr<ReviewService> service);
};

// The desktop has no in-app review: every request answers with an error, so the game opens the store page.
// With grantTokens set (tests) requests hand out tokens and launches succeed unless launchFails.
class LocalReviewService : public ReviewService {
public:
    bool grantTokens = false;
    bool launchFails = false;
    int requests = 0, launches = 0;

    std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::string& token) override;
    void Poll() override;

private:
    std::vector<std::shared_ptr<ReviewOperation>> pending_;
};

}  // namespace platform::net
