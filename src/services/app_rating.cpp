/*
 * Prepares a store review dialog ahead of time and launches it on request, opening the store page
 * when the launch or a last-minute preparation fails. The saved Review flag lets Start and
 * ShowRatingPopUp prepare only once between them; RateAndReview then uses the token kept in
 * _playReviewInfo.
 */
#include "services/app_rating.h"

#include "economy/player_save.h"
#include "platform/net/review_service.h"
#include "platform/net/url_opener.h"

namespace pizzeria {

void AppRating::Awake() {
    if (!ClaimInstance(Instance, this, true)) return;
    GameSeams::rating = this;
}

void AppRating::OnDestroy() {
    if (Instance.get() == this && GameSeams::rating == this) GameSeams::rating = nullptr;
}

void AppRating::Start() {
    if (Instance.get() != this) return;
    // A first play leaves the flag at 0, so a later start or ShowRatingPopUp can still prepare.
    if (PlayerSave::IsFirstPlay || PlayerPrefs::GetInt("Review", 0) != 0) return;
    PlayerPrefs::SetInt("Review", 1);
    _reviewSequence = StartCoroutine(InitReview(false));
}

void AppRating::ShowRatingPopUp() {
    if (PlayerPrefs::GetInt("Review", 0) != 0) return;
    PlayerPrefs::SetInt("Review", 1);
    _reviewSequence = StartCoroutine(InitReview(false));
}

void AppRating::RateAndReview() { StartCoroutine(LaunchReview()); }

void AppRating::DirectlyOpen() { net::UrlOpener::Current().Open(storePage); }

Sequence AppRating::InitReview(bool force) {
    auto answer = net::ReviewService::Current().RequestReviewFlow();
    co_await WaitFor(answer);
    if (!answer->error) {
        _playReviewInfo = answer->token;
    } else if (force) {
        DirectlyOpen();
    }
}

Sequence AppRating::LaunchReview() {
    if (_playReviewInfo.empty()) {
        // Stopped first, so that its late answer cannot write the token alongside the forced
        // preparation.
        if (_reviewSequence) StopCoroutine(_reviewSequence);
        auto prepare = StartCoroutine(InitReview(true));
        co_await WaitFor(prepare);
        // The store page is already open when no review can be prepared; launching anyway would open it twice.
        if (_playReviewInfo.empty()) co_return;
    }
    auto launch = net::ReviewService::Current().LaunchReviewFlow(_playReviewInfo);
    co_await WaitFor(launch);
    // A token serves one launch; the next request prepares a new one.
    _playReviewInfo.clear();
    if (launch->error) DirectlyOpen();
}

}  // namespace pizzeria
