#pragma once
#include "scenes/menu_views.h"
#include "scenes/menu_widgets.h"

namespace pizzeria {

// The views of the online services' windows in the menu; the services wire their behaviour.
AccountView BuildAccountWindow(MenuWidgets& ui, GameObject* canvas);
LeaderboardView BuildLeaderboardWindow(MenuWidgets& ui, GameObject* canvas);
FeedbackView BuildFeedbackWindow(MenuWidgets& ui, GameObject* canvas);
DevMessageView BuildDevMessageWindow(MenuWidgets& ui, GameObject* canvas);
// One row of the leaderboard under the list's content, at its place (position 1 at the top): the position,
// the player's name and the score, dark on a light band so they read on the window's card.
ScoreRowView BuildScoreRow(World& world, GameObject* content, int position);

}  // namespace pizzeria
