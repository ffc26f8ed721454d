#pragma once
#include <string>

#include "frame/engine.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {

// One row of the leaderboard: position, player name and score; the player's own row stands out.
class ScoreBox : public Component {
public:
    render::UiRect* rectTransform = nullptr;
    Text* positionText = nullptr;
    Text* nameText = nullptr;
    Text* scoreText = nullptr;
    Image* background = nullptr;
    Color rowColor{1, 1, 1, 0.55f}, mineColor{0.95f, 0.74f, 0.2f, 0.85f};
    static constexpr float offset = -88;  // vertical step between rows

    void SetScore(const std::string& pUsername, int pScore);
    void SetScore(int pPos, const std::string& pUsername, int pScore);
    void SetScore(const std::string& pUsername, const std::string& pScore);
    void SetScore(int pPos, const std::string& pUsername, const std::string& pScore);
    void SetMine(bool mine);
    bool mine() const { return mine_; }

private:
    void Place(int pPos);
    bool mine_ = false;
};

}  // namespace pizzeria
