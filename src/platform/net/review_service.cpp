/*
 * Keeps the one current review service and implements the local one, which settles each answer
 * when asked but completes the operation only at Poll. Installing null puts a fresh local service
 * back.
 */
#include "platform/net/review_service.h"

namespace platform::net {
namespace {
std::shared_ptr<ReviewService>& Installed() {
    static std::shared_ptr<ReviewService> service = std::make_shared<LocalReviewService>();
    return service;
}
}  // namespace

ReviewService& ReviewService::Current() { return *Installed(); }
void ReviewService::Install(std::shared_ptr<ReviewService> service) {
    Installed() = service ? std::move(service) : std::make_shared<LocalReviewService>();
}

std::shared_ptr<ReviewOperation> LocalReviewService::RequestReviewFlow() {
    ++requests;
    auto op = std::make_shared<ReviewOperation>();
    op->error = !grantTokens;
    if (grantTokens) op->token = "review-" + std::to_string(requests);
    pending_.push_back(op);
    return op;
}

std::shared_ptr<ReviewOperation> LocalReviewService::LaunchReviewFlow(const std::string& token) {
    ++launches;
    auto op = std::make_shared<ReviewOperation>();
    op->error = !grantTokens || launchFails || token.empty();
    pending_.push_back(op);
    return op;
}

void LocalReviewService::Poll() {
    // The queue is taken out first, so an operation requested while these complete lands in the
    // emptied pending_ and waits for the next Poll.
    auto now = std::move(pending_);
    pending_.clear();
    for (auto& op : now) op->Complete();
}

}  // namespace platform::net
