#pragma once
#include <string>

#include "frame/engine.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {

// One row of the leaderboard: position, player name and score.
class ScoreBox : public Component {
public:
    render::UiRect* rectTransform = nullptr;
    Text* positionText = nullptr;
    Text* nameText = nullptr;
    Text* scoreText = nullptr;
    static constexpr float offset = -88;  // vertical step between rows

    void SetScore(const std::string& pUsername, int pScore);
    void SetScore(int pPos, const std::string& pUsername, int pScore);
    void SetScore(const std::string& pUsername, const std::string& pScore);
    void SetScore(int pPos, const std::string& pUsername, const std::string& pScore);

private:
    void Place(int pPos);
};

}  // namespace pizzeria
