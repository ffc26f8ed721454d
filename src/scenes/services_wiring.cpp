/*
 * Connects the menu's views to the services behind them when the menu scene is built. For each
 * area it creates the service component, hands it the view's widgets, and binds the buttons to its
 * operations. Services that outlive a scene are looked up through their Instance at the moment of
 * the click, while the feedback sender, which belongs to its window, is held by a Ref. The hook
 * installed at the end makes the menu scene's build run this wiring, which also adds the services
 * that last for the run.
 */
#include "scenes/services_wiring.h"

#include "economy/player_save.h"
#include "menu/main_menu_ui_manager.h"
#include "platform/render/ui_rect.h"
#include "scenes/menu_scene.h"
#include "scenes/menu_windows.h"
#include "services/ads_manager.h"
#include "services/app_rating.h"
#include "services/authentication_manager.h"
#include "services/data_sender.h"
#include "services/feedback_sender.h"
#include "services/leaderboard_manager.h"
#include "services/leaderboard_ui.h"
#include "services/message_from_dev_window.h"
#include "services/score_box.h"
#include "toolkit/scroll_view.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/input_field.h"
#include "toolkit/magic_button.h"

namespace pizzeria {
namespace {
constexpr double kFirstFeedbackReward = 500;  // money granted for the first feedback of a device

// The row's looks with the component that fills it.
ScoreBox* AttachScoreBox(const ScoreRowView& row) {
    auto* box = row.row->AddComponent<ScoreBox>();
    box->rectTransform = row.rectTransform;
    box->positionText = row.positionText;
    box->nameText = row.nameText;
    box->scoreText = row.scoreText;
    box->background = row.background;
    box->rowColor = row.rowColor;
    box->mineColor = row.mineColor;
    return box;
}

// A view may leave a button out: a null one is passed over, so callers bind without checking. The
// call is added beside the listeners the button already has.
void OnClick(MagicButton* button, std::function<void()> call) {
    if (button) button->onClickEvent.AddListener(std::move(call));
}
}  // namespace

void AddPersistentServices(World& world) {
    world.CreateGameObject("AdsManager")->AddComponent<AdsManager>();
    world.CreateGameObject("DataSender")->AddComponent<DataSender>();
    world.CreateGameObject("AppRating")->AddComponent<AppRating>();
}

void WireMenuServices(World& world, MenuSceneParts& parts) {
    // Accounts. The buttons reach the manager that lives for the run (a later menu's copy hands it its views).
    AccountView& a = parts.account;
    GameObject* authObj = world.CreateGameObject("AuthenticationManager");
    auto* auth = authObj->AddComponent<AuthenticationManager>();
    auth->accountWindowObj = a.window;
    // The views hold the button component but the manager wants its object, so null is tested
    // before it is dereferenced; the same goes for the account chip below.
    if (a.logInButton) auth->logInButtonObj = &a.logInButton->gameObject();
    auth->loginUsernameInput = a.loginUsernameInput;
    auth->loginPasswordInput = a.loginPasswordInput;
    auth->signupUsernameInput = a.signupUsernameInput;
    auth->signupEmailInput = a.signupEmailInput;
    auth->signupPasswordInput = a.signupPasswordInput;
    auth->signupRepeatPasswordInput = a.signupRepeatPasswordInput;
    auth->resetPasswordEmailInput = a.resetPasswordEmailInput;
    auth->errorText = a.errorText;
    auth->successText = a.successText;
    auth->logginInMessage = a.logginInMessage;
    auth->signUpInMessage = a.requestIndicator;
    auth->newsletterPopUpAnim = a.newsletterPopUp.anim;
    if (a.accountChip) auth->accountChipObj = &a.accountChip->gameObject();
    auth->accountChipText = a.accountChipText;
    auth->accountPopUpNameText = a.accountPopUpName;
    // Turns a manager operation into a click handler. It captures only the member pointer and
    // finds the manager at each click, because the copy created here may give way to one from an
    // earlier menu; binding to `auth` would leave the buttons tied to the wrong object. With no
    // manager present a click does nothing.
    auto withAuth = [](void (AuthenticationManager::*op)()) {
        return [op] {
            if (AuthenticationManager* m = AuthenticationManager::Instance.get()) (m->*op)();
        };
    };
    OnClick(a.loginButton, withAuth(&AuthenticationManager::Login));
    OnClick(a.signupButton, withAuth(&AuthenticationManager::Signup));
    OnClick(a.recoverButton, withAuth(&AuthenticationManager::RecoverPassword));
    OnClick(a.logoutButton, withAuth(&AuthenticationManager::Logout));
    OnClick(a.subscribeButton, withAuth(&AuthenticationManager::RegisterToNewsletter));
    parts.awake.push_back(authObj);

    // Leaderboard: the window's own UI, and the manager that lives for the run.
    LeaderboardView& l = parts.leaderboard;
    // This block and the two after it are skipped when the menu has no such window, whereas the
    // account manager is created in any case.
    if (l.window) {
        auto* board = l.window->AddComponent<LeaderboardUI>();
        board->windowAnim = l.anim;
        board->contentParent = l.contentParent;
        board->contentRT = l.contentRT;
        board->loadingText = l.loadingText;
        board->emptyText = l.emptyText;
        board->failedText = l.failedText;
        board->scroll = l.scroll;
        board->createAccountPopUp = l.createAccountPopUp.window;
        // Lets the board make further rows itself: each is built under the given parent and filled
        // through the same AttachScoreBox as the ready-made rows below, so both kinds behave
        // alike. A null parent yields null.
        board->scoreBoxTemplate = [](World& w, Transform* parent, int position) {
            return parent ? AttachScoreBox(BuildScoreRow(w, &parent->gameObject(), position)) : nullptr;
        };
        for (ScoreRowView& row : l.rows) board->scoreBoxList.push_back(AttachScoreBox(row));
        auto* manager = world.CreateGameObject("LeaderboardManager")->AddComponent<LeaderboardManager>();
        manager->leaderboardUI = board;
        OnClick(l.openButton, [] {
            if (LeaderboardManager* m = LeaderboardManager::Instance.get()) m->OpenLeaderboardButton();
        });
        OnClick(l.closeButton, [] {
            if (LeaderboardManager* m = LeaderboardManager::Instance.get()) m->CloseLeaderboardButton();
        });
    }

    // Feedback: the sender sits on its window, which it removes after a post that went through.
    FeedbackView& f = parts.feedback;
    if (f.window) {
        auto* sender = f.window->AddComponent<FeedbackSender>();
        sender->feedbackField = f.feedbackField;
        sender->playerMailField = f.playerMailField;
        sender->anim = f.anim;
        sender->sendingObj = f.sendingObj;
        sender->thanksFeedbackAnim = f.thanksPopUp.anim;
        sender->errorMessageObj = f.errorMessageObj;
        sender->feedbackReward.AddListener([] { PlayerSave::AddMoney(kFirstFeedbackReward); });
        // The button's handler can be called after the sender has gone with its window, so it
        // keeps a Ref and tests it at each click instead of holding the plain pointer.
        Ref<FeedbackSender> ref = sender;
        OnClick(f.sendButton, [ref] {
            if (ref) ref->SendFeedback();
        });
    }

    // The developer message opens in the player's language once per version; its button rates the game.
    DevMessageView& d = parts.devMessage;
    if (d.window) {
        auto* message = d.window->AddComponent<MessageFromDevWindow>();
        message->messText = d.messageText;
        message->anim = d.anim;
        // The menu's UI manager gets the message component here; a scene built without that
        // manager still has its rate button bound.
        if (parts.ui) parts.ui->mFromDev = message;
        OnClick(d.rateButton, [] {
            if (AppRating* r = AppRating::Instance.get()) r->RateAndReview();
        });
    }

    // Coming after the rate button is bound does no harm, since that handler looks up AppRating
    // only when clicked.
    AddPersistentServices(world);
}

// One hook is enough for both kinds of service, as WireMenuServices ends by adding the persistent
// ones itself.
void InstallServiceSceneHooks() { AddMenuSceneHook(WireMenuServices, "services"); }

}  // namespace pizzeria
