#pragma once
#include <string>

#include "frame/engine.h"
#include "frame/game_seams.h"

namespace pizzeria {

// Asks for a store review through the review service, prepared ahead; the store page opens when the service
// cannot be used.
class AppRating : public Component, public IRatingService {
public:
    static inline std::string APP_ID = "com.pizzeria.tower";  // a setting
    static inline std::string storePage = "https://play.google.com/store/apps/details?id=com.pizzeria.tower";
    std::string _playReviewInfo;  // the token of one review dialog; empty when none is held
    SequenceHandle _reviewSequence;
    static inline Ref<AppRating> Instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowRatingPopUp() override;
    void RateAndReview();
    void DirectlyOpen();

private:
    Sequence InitReview(bool force);
    Sequence LaunchReview();
};

}  // namespace pizzeria
