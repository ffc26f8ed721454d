#pragma once
#include "scenes/menu_views.h"
#include "scenes/menu_widgets.h"

namespace pizzeria {

// The views of the online services' windows in the menu; the services wire their behaviour.
AccountView BuildAccountWindow(MenuWidgets& ui, GameObject* canvas);
LeaderboardView BuildLeaderboardWindow(MenuWidgets& ui, GameObject* canvas);
FeedbackView BuildFeedbackWindow(MenuWidgets& ui, GameObject* canvas);
DevMessageView BuildDevMessageWindow(MenuWidgets& ui, GameObject* canvas);

}  // namespace pizzeria
