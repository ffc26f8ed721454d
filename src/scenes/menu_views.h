#pragma once
#include <vector>

#include "frame/engine.h"
#include "platform/render/ui_rect.h"

namespace pizzeria {

class AlphaGroupFadeOut;
class InputField;
class MagicButton;
class ScrollView;

// A window of the menu: the object whose animator opens and closes it, and the panel that holds its
// contents (shown only while open).
struct WindowView {
    GameObject* window = nullptr;
    Animator* anim = nullptr;
    GameObject* panel = nullptr;
    MagicButton* closeButton = nullptr;
};

struct AccountView : WindowView {
    MagicButton* logInButton = nullptr;  // "Canvas/LogInButton", opens the window
    InputField *loginUsernameInput = nullptr, *loginPasswordInput = nullptr;
    InputField *signupUsernameInput = nullptr, *signupEmailInput = nullptr, *signupPasswordInput = nullptr,
               *signupRepeatPasswordInput = nullptr;
    InputField* resetPasswordEmailInput = nullptr;
    MagicButton *loginButton = nullptr, *signupButton = nullptr, *recoverButton = nullptr;
    MagicButton* logoutButton = nullptr;  // on the account pop-up
    AlphaGroupFadeOut *errorText = nullptr, *successText = nullptr;
    GameObject *logginInMessage = nullptr, *requestIndicator = nullptr;
    WindowView newsletterPopUp;
    MagicButton* subscribeButton = nullptr;
    // Logged in: the player's name where the log-in button stood, and the pop-up it opens with the log-out.
    MagicButton* accountChip = nullptr;  // "Canvas/AccountChip"
    Text* accountChipText = nullptr;
    WindowView accountPopUp;
    Text* accountPopUpName = nullptr;
};

struct ScoreRowView {
    GameObject* row = nullptr;
    platform::render::UiRect* rectTransform = nullptr;
    Text *positionText = nullptr, *nameText = nullptr, *scoreText = nullptr;
    Image* background = nullptr;
    Color rowColor{}, mineColor{};  // the background of another player's row and of the player's own
};

struct LeaderboardView : WindowView {
    MagicButton* openButton = nullptr;  // "Canvas/LeaderboardButton"
    ScrollView* scroll = nullptr;       // on the viewport, which clips the rows
    Transform* contentParent = nullptr;
    platform::render::UiRect* contentRT = nullptr;
    GameObject* loadingText = nullptr;
    GameObject* emptyText = nullptr;   // "No scores yet"
    GameObject* failedText = nullptr;  // the list could not be fetched
    std::vector<ScoreRowView> rows;    // positions 1 to 3
    WindowView createAccountPopUp;
};

struct FeedbackView : WindowView {
    MagicButton* openButton = nullptr;  // "Canvas/FeedbackButton"
    InputField *feedbackField = nullptr, *playerMailField = nullptr;
    MagicButton* sendButton = nullptr;
    GameObject* sendingObj = nullptr;
    AlphaGroupFadeOut* errorMessageObj = nullptr;
    WindowView thanksPopUp;
};

struct DevMessageView : WindowView {
    Text *titleText = nullptr, *messageText = nullptr;
    MagicButton* rateButton = nullptr;
};

}  // namespace pizzeria
