/*
 * Fills one leaderboard row with its texts, vertical place and colour. The overloads taking a
 * number turn the score into text and pass it on; those with a position also go through Place.
 */
#include "services/score_box.h"

namespace pizzeria {

void ScoreBox::Place(int pPos) {
    pizzeria::SetText(positionText, std::to_string(pPos));
    // Positions start at 1 and the step is negative: position 1 sits at 0, position 4 at 3 * -88 =
    // -264.
    if (rectTransform) rectTransform->anchoredPosition = {0, float(pPos - 1) * offset};
}

void ScoreBox::SetScore(const std::string& pUsername, int pScore) { SetScore(pUsername, std::to_string(pScore)); }

void ScoreBox::SetScore(int pPos, const std::string& pUsername, int pScore) {
    SetScore(pPos, pUsername, std::to_string(pScore));
}

void ScoreBox::SetScore(const std::string& pUsername, const std::string& pScore) {
    pizzeria::SetText(nameText, pUsername);
    pizzeria::SetText(scoreText, pScore);
    gameObject().SetActive(true);
}

// Unlike the overload without a position, this one does not activate the row; LeaderboardUI::Fill
// does that itself.
void ScoreBox::SetScore(int pPos, const std::string& pUsername, const std::string& pScore) {
    Place(pPos);
    pizzeria::SetText(nameText, pUsername);
    pizzeria::SetText(scoreText, pScore);
}

void ScoreBox::SetMine(bool mine) {
    mine_ = mine;
    if (background) background->color = mine ? mineColor : rowColor;
}

}  // namespace pizzeria
