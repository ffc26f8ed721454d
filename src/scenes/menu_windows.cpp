/*
 * Lays out the account, leaderboard, feedback and developer-message windows and returns views full
 * of pointers for other code to wire. Each builder first has MenuWidgets make the window, then
 * places its contents on the panel and its pop-ups directly on the canvas. The behaviour added
 * here is local: Enter presses a form's button, and the account window swaps its sign-up and
 * recovery forms. Request captions, result lines and score rows start hidden.
 */
#include "scenes/menu_windows.h"

#include "menu/text_translations.h"
#include "toolkit/loading_text.h"
#include "platform/render/drawable.h"
#include "toolkit/magic_button.h"
#include "toolkit/scroll_view.h"
#include "toolkit/shrink_to_fit.h"

namespace pizzeria {
namespace {
using Type = InputField::ContentType;

// A small pop-up with a message and a button that closes it.
WindowView PopUp(MenuWidgets& ui, GameObject* canvas, const std::string& name, const std::string& text,
                 const std::string& key) {
    // The empty title makes Window skip the title label, so the panel holds just the close button,
    // this message and whatever the caller adds.
    WindowView v = ui.Window(canvas, name, {860, 560}, "", "");
    ui.Label(v.panel, "Message", text, key, {0, 60}, {760, 260}, 44);
    return v;
}

// A hidden caption with cycling dots, shown while a request runs.
GameObject* Indicator(MenuWidgets& ui, GameObject* parent, const std::string& name, const std::string& text,
                      const std::string& key, Vec2 position) {
    Text* t = ui.Label(parent, name, text, key, position, {600, 70}, 36);
    // LoadingText works on the same text that the label translates. The caption is switched off
    // once complete, and the caller gets the object rather than the text because showing and
    // hiding is all it needs.
    t->gameObject().AddComponent<LoadingText>()->text = t;
    t->gameObject().SetActive(false);
    return &t->gameObject();
}
// Enter in any of the entries sends the form as its button does.
void SubmitsWith(std::initializer_list<InputField*> fields, MagicButton* button) {
    // Each entry presses the button itself instead of keeping a copy of its action, so listeners
    // added to the button later are covered as well. The button must already exist when this is
    // called.
    for (InputField* f : fields)
        f->onSubmit.AddListener(WhileAlive(button, [](MagicButton& b) {
            // A button on a hidden form or in a closed window is not pressed, even if one of its
            // entries still reports Enter.
            if (b.gameObject().activeInHierarchy()) b.OnPointerDown({});
        }));
}
}  // namespace

AccountView BuildAccountWindow(MenuWidgets& ui, GameObject* canvas) {
    AccountView v;
    // Assigns just the WindowView part of the view; the account's own pointers stay null until
    // they are set below.
    static_cast<WindowView&>(v) = ui.Window(canvas, "AccountWindow", {940, 1600}, "Account", "account");

    // The two forms share one edge. This one is centred at 400 and 480 high, so it covers 640 down
    // to 160; the sign-up form is centred at -190 and 700 high, so it covers 160 down to -540.
    // Changing the height or position of one means moving the other.
    GameObject* login = ui.Object(v.panel, "LogIn", {0, 400}, {900, 480});
    ui.Label(login, "Title", "Log in", "log_in", {0, 200}, {800, 80}, 44);
    v.loginUsernameInput = ui.Input(login, "UserName", {0, 90}, "User name or email", "user_or_email");
    v.loginPasswordInput = ui.Input(login, "Password", {0, -40}, "Password", "password", Type::Password);
    v.loginButton = ui.Button(login, "LogInButton", {-220, -170}, {400, 110}, "Log in", "log_in");

    GameObject* signup = ui.Object(v.panel, "SignUp", {0, -190}, {900, 700});
    ui.Label(signup, "Title", "Create an account", "create_account", {0, 310}, {800, 80}, 44);
    v.signupUsernameInput = ui.Input(signup, "UserName", {0, 200}, "User name", "user_name");
    v.signupEmailInput = ui.Input(signup, "Email", {0, 75}, "Email", "email", Type::Email);
    v.signupPasswordInput = ui.Input(signup, "Password", {0, -50}, "Password", "password", Type::Password);
    v.signupRepeatPasswordInput =
        ui.Input(signup, "RepeatPassword", {0, -175}, "Repeat password", "repeat_password", Type::Password);
    v.signupButton = ui.Button(signup, "SignUpButton", {0, -300}, {400, 110}, "Sign up", "sign_up");

    // Shown in the sign-up form's place by "Forgot password?" (pressed again, the sign-up form comes back).
    GameObject* recover = ui.Object(v.panel, "Recover", {0, -190}, {900, 700}, false);
    ui.Label(recover, "Title", "Forgot your password?", "forgot_password", {0, 150}, {800, 80}, 44);
    v.resetPasswordEmailInput = ui.Input(recover, "Email", {0, 30}, "Email", "email", Type::Email);
    v.recoverButton = ui.Button(recover, "SendButton", {0, -110}, {720, 110}, "Send recovery email", "send_recovery");
    // The pointers are copied into the list here, so this has to come after the entries and
    // buttons of all three forms are made.
    SubmitsWith({v.loginUsernameInput, v.loginPasswordInput}, v.loginButton);
    SubmitsWith({v.signupUsernameInput, v.signupEmailInput, v.signupPasswordInput, v.signupRepeatPasswordInput},
                v.signupButton);
    SubmitsWith({v.resetPasswordEmailInput}, v.recoverButton);
    ui.Button(login, "ForgotButton", {220, -170}, {400, 110}, "Forgot password?", "forgot_password",
              WhileAlive(recover, [signup](GameObject& r) {
                  // The state is read again after the switch, so the sign-up form gets the
                  // opposite of the new one. First press: recover goes from hidden to shown and
                  // signup is hidden; second press: the reverse. The guard covers recover alone,
                  // so signup, its sibling on the panel, must live as long as it does.
                  r.SetActive(!r.activeSelf());
                  SetShown(signup, !r.activeSelf());
              }));
    // The window opens again on the sign-up form.
    v.closeButton->onClickEvent.AddListener(WhileAlive(recover, [signup](GameObject& r) {
        // Runs in addition to the "Close" trigger that Window put on the same button.
        r.SetActive(false);
        SetShown(signup, true);
    }));

    // These two lines and the two indicators below share one spot under the forms, which end at
    // -540, so whoever shows one has to hide the others or they overlap. All four start hidden.
    v.errorText = ui.FadeLine(v.panel, "ErrorText", {0, -720});
    v.successText = ui.FadeLine(v.panel, "SuccessText", {0, -720});
    v.logginInMessage = Indicator(ui, v.panel, "LoggingIn", "Logging in", "logging_in", {0, -720});
    v.requestIndicator = Indicator(ui, v.panel, "Waiting", "Please wait", "please_wait", {0, -720});

    // A child of the canvas, not of the account panel, so it can be shown while that panel is
    // hidden.
    v.newsletterPopUp = PopUp(ui, canvas, "NewsletterPopUp", "Would you like news about the game by email?",
                              "newsletter_question");
    // The message is centred at 60 and 260 high, so it ends at -70; this button's top is at -115,
    // which leaves 45 units between them.
    v.subscribeButton = ui.Button(v.newsletterPopUp.panel, "SubscribeButton", {0, -170}, {420, 110}, "Subscribe",
                                  "subscribe");

    v.accountPopUp = ui.Window(canvas, "AccountPopUp", {860, 560}, "", "");
    // Clear of the close button in the corner, whatever the text size.
    ui.Label(v.accountPopUp.panel, "Message", "Logged in as", "logged_in_as", {0, 150}, {600, 80}, 44);
    // Plain text because a player's name has no translation key; it stays empty here until a name
    // is written into it.
    v.accountPopUpName = ui.PlainText(v.accountPopUp.panel, "Name", {0, 50}, {700, 90}, 56);
    v.logoutButton = ui.Button(v.accountPopUp.panel, "LogOutButton", {0, -150}, {400, 110}, "Log out", "log_out");
    return v;
}

// Positions count from 1 and each row is 88 units below the last: position 1 sits at 0, 2 at -88
// and 3 at -176. With a height of 80 that leaves a gap of 8.
ScoreRowView BuildScoreRow(World& world, GameObject* content, int position) {
    // This builder is local and its labels list is dropped on return, so the row uses plain texts
    // only; a translated label made here would be missing from the menu's own list.
    MenuWidgets ui(world);
    constexpr float kStep = 88, kHeight = 80;
    ScoreRowView row;
    row.row = ui.Object(content, "Row" + std::to_string(position), {0, -kStep * float(position - 1)}, {860, kHeight},
                        true, {0.5f, 1});
    row.rectTransform = row.row->GetComponent<platform::render::UiRect>();
    // With pivot and anchor both on the top edge, the row's position is the distance of its top
    // from the top of the content, whatever the height of either.
    row.rectTransform->pivot = {0.5f, 1};
    row.rectTransform->raycastTarget = false;  // a drag on a row scrolls the list under it
    row.rowColor = {1, 1, 1, 0.55f};
    row.mineColor = {MenuWidgets::kBadge.r, MenuWidgets::kBadge.g, MenuWidgets::kBadge.b, 0.85f};
    row.background = row.row->AddComponent<Image>();
    row.background->color = row.rowColor;
    auto text = [&](const char* name, float x, float width, platform::render::HAlign align) {
        Text* t = ui.PlainText(row.row, name, {x, 0}, {width, 64}, 38);
        t->color = MenuWidgets::kFieldText;
        // The texts cover much of the row, so they have to let the drag through just as the row
        // does.
        t->gameObject().GetComponent<platform::render::UiRect>()->raycastTarget = false;
        auto* layout = t->gameObject().AddComponent<platform::render::TextLayoutOptions>();
        layout->hAlign = align;
        layout->wrap = false;
        return t;
    };
    using platform::render::HAlign;
    // Wide enough at the smallest size texts are drawn for the longest place and score; a long name is cut short.
    row.positionText = text("Position", -375, 110, HAlign::Right);
    // The columns must not overlap within the row's -430 to 430. Position covers -430 to -320, the
    // name -305 to 89 and the score 100 to 420, so widening one means moving its neighbours.
    row.nameText = text("Name", -108, 394, HAlign::Left);
    row.nameText->gameObject().GetComponent<ShrinkToFit>()->cutShort = true;
    row.scoreText = text("Score", 260, 320, HAlign::Right);
    row.positionText->text = std::to_string(position);
    return row;
}

LeaderboardView BuildLeaderboardWindow(MenuWidgets& ui, GameObject* canvas) {
    LeaderboardView v;
    static_cast<WindowView&>(v) = ui.Window(canvas, "LeaderboardWindow", {940, 1500}, "Leaderboard", "leaderboard");
    // The rows scroll inside a viewport that clips them to the window.
    GameObject* viewport = ui.Object(v.panel, "Viewport", {0, -60}, {880, 1200});
    viewport->AddComponent<Image>()->color = {0, 0, 0, 0};  // what a finger or the wheel scrolls
    viewport->AddComponent<platform::render::RectMask>();
    // Starts with no height, hung from the viewport's top edge, so it grows downwards. The view
    // hands out its rectangle as contentRT so that the height can be set to suit the rows.
    GameObject* content = ui.Object(viewport, "Content", {0, 0}, {880, 0}, true, {0.5f, 1});
    auto* contentRect = content->GetComponent<platform::render::UiRect>();
    contentRect->pivot = {0.5f, 1};
    // Lets the pointer through to the viewport behind, which carries the ScrollView.
    contentRect->raycastTarget = false;
    v.scroll = viewport->AddComponent<ScrollView>();
    v.scroll->content = contentRect;
    v.contentParent = &content->transform();
    v.contentRT = contentRect;
    for (int i = 1; i <= 3; ++i) {
        // Rows are added in order, so position i is at index i - 1.
        v.rows.push_back(BuildScoreRow(ui.world(), content, i));
        v.rows.back().row->SetActive(false);  // shown when filled
    }
    // The loading caption and the two texts after it are centred on the same point and all start
    // hidden; only one of them should be shown at a time.
    v.loadingText = Indicator(ui, v.panel, "Loading", "Loading", "loading", {0, 0});
    v.emptyText = &ui.Label(v.panel, "NoScores", "No scores yet", "no_scores", {0, 0}, {800, 80}, 44)->gameObject();
    v.emptyText->SetActive(false);
    v.failedText = &ui.Label(v.panel, "LoadFailed", "The scores could not be loaded", "scores_failed", {0, 0},
                             {800, 80}, 40)->gameObject();
    v.failedText->SetActive(false);
    v.createAccountPopUp = PopUp(ui, canvas, "CreateAccountPopUp", "Create an account to join the leaderboard",
                                 "create_account_invite");
    return v;
}

FeedbackView BuildFeedbackWindow(MenuWidgets& ui, GameObject* canvas) {
    FeedbackView v;
    static_cast<WindowView&>(v) = ui.Window(canvas, "FeedbackWindow", {940, 1200}, "Feedback", "feedback");
    ui.Label(v.panel, "Question", "Tell us what you think of the game", "feedback_question", {0, 330}, {820, 120}, 40);
    v.feedbackField = ui.Input(v.panel, "FeedbackField", {0, 150}, "Your message", "your_message");
    v.playerMailField = ui.Input(v.panel, "MailField", {0, 10}, "Email (optional)", "email_optional", Type::Email);
    v.sendButton = ui.Button(v.panel, "SendButton", {0, -160}, {360, 110}, "Send", "send");
    // Enter in the message entry sends the form too, not just Enter in the mail entry.
    SubmitsWith({v.feedbackField, v.playerMailField}, v.sendButton);
    // Unlike in the account window, the caption and the error line have places of their own: the
    // caption covers -245 to -315 and the error line -340 to -420, both below the button, which
    // ends at -215.
    v.sendingObj = Indicator(ui, v.panel, "Sending", "Sending", "sending", {0, -280});
    v.errorMessageObj = ui.FadeLine(v.panel, "ErrorMessage", {0, -380});
    v.thanksPopUp = PopUp(ui, canvas, "ThanksFeedbackPopUp", "Thank you for your feedback!", "thanks_feedback");
    return v;
}

DevMessageView BuildDevMessageWindow(MenuWidgets& ui, GameObject* canvas) {
    DevMessageView v;
    static_cast<WindowView&>(v) =
        ui.Window(canvas, "MessageFromDevWindow", {900, 1100}, "A message from the developers", "dev_message_title");
    // WindowView keeps no pointer to the title, so it is taken from the panel's first child, which
    // Window makes before the close button. Anything added to the panel ahead of the title would
    // break this.
    v.titleText = v.panel->transform().children().empty() ? nullptr
                                                            : v.panel->transform().children()[0]->gameObject().GetComponent<Text>();
    // Plain text, so the message has no key and starts empty; the title above does have a key.
    v.messageText = ui.PlainText(v.panel, "Message", {0, 40}, {800, 700}, 40);
    v.rateButton = ui.Button(v.panel, "RateButton", {0, -420}, {440, 110}, "Rate the game", "rate_game");
    return v;
}

}  // namespace pizzeria
