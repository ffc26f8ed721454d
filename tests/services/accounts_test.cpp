/*
 * Plays the account flows, from sign-up and log-in to password recovery and log-out, against the
 * fixture's backend and checks what the window shows. Open builds the window's objects by hand,
 * wires them to a manager and wakes it. The tests then fill the input fields, call the manager as
 * the buttons would, and use Settle to wait for the answers before reading results. Restart
 * replaces window and manager so that a test can cross an application start. Login state is static
 * in the manager, so it is reset around each test.
 */
#include <gtest/gtest.h>

#include "services/authentication_manager.h"
#include "services/services_fixture.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/input_field.h"

using namespace pizzeria;

namespace {
// The account window of one menu scene, wired to a fresh manager.
struct AccountWindow {
    AuthenticationManager* manager;
    GameObject *window, *logInButton, *logginIn, *signingUp;
    // These turn false once their object is destroyed, as the window and the log-in button are
    // after a sign-up. Ask them, not the raw pointers above, whether an object still exists.
    Ref<GameObject> windowRef, logInButtonRef, managerRef;
    InputField *user, *mail, *pass, *repeat, *loginName, *loginPass, *resetMail;
    Text *error, *success;
    Animator *windowAnim, *newsletter;
};

class AccountsTest : public test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        AuthenticationManager::ResetForTesting();
        AuthenticationManager::formLink = base + "/forms/newsletter";
        // The builder is empty, so loading this scene by name creates nothing of the real menu.
        env.world.RegisterScene("MainMenuScene", 0, [](World&) {});
    }
    void TearDown() override {
        AuthenticationManager::ResetForTesting();
        ServicesTest::TearDown();
    }
    InputField* Field(const char* name) { return env.world.CreateGameObject(name)->AddComponent<InputField>(); }
    // Gives back both halves of a message line: the manager is wired to the fade component, while
    // the tests read the Text, which is the return value.
    Text* Line(const char* name, AlphaGroupFadeOut*& fade) {
        GameObject* o = env.world.CreateGameObject(name);
        fade = o->AddComponent<AlphaGroupFadeOut>();
        fade->txt = o->AddComponent<Text>();
        fade->group = o->AddComponent<CanvasGroup>();
        return fade->txt;
    }
    AccountWindow Open() {
        AccountWindow w{};
        w.manager = env.world.CreateGameObject("AuthenticationManager")->AddComponent<AuthenticationManager>();
        w.window = env.world.CreateGameObject("AccountWindow");
        w.windowAnim = w.window->AddComponent<Animator>();
        w.logInButton = env.world.CreateGameObject("LogInButton");
        w.logginIn = env.world.CreateGameObject("LogginIn");
        w.signingUp = env.world.CreateGameObject("SigningUp");
        w.signingUp->SetActive(false);
        w.newsletter = env.world.CreateGameObject("Newsletter")->AddComponent<Animator>();
        w.user = Field("User"), w.mail = Field("Mail"), w.pass = Field("Pass"), w.repeat = Field("Repeat");
        w.loginName = Field("LoginName"), w.loginPass = Field("LoginPass"), w.resetMail = Field("ResetMail");
        AlphaGroupFadeOut *error = nullptr, *success = nullptr;
        w.error = Line("Error", error);
        w.success = Line("Success", success);
        auto* m = w.manager;
        m->accountWindowObj = w.window, m->logInButtonObj = w.logInButton, m->logginInMessage = w.logginIn;
        m->signUpInMessage = w.signingUp, m->newsletterPopUpAnim = w.newsletter;
        m->signupUsernameInput = w.user, m->signupEmailInput = w.mail, m->signupPasswordInput = w.pass;
        m->signupRepeatPasswordInput = w.repeat, m->loginUsernameInput = w.loginName;
        m->loginPasswordInput = w.loginPass, m->resetPasswordEmailInput = w.resetMail;
        m->errorText = error, m->successText = success;
        w.windowRef = w.window, w.logInButtonRef = w.logInButton, w.managerRef = &m->gameObject();
        // One frame passes with the references already wired; then MyAwake is called by hand, as
        // no AwakeManager is created here.
        env.world.Frame(0.02f);
        m->MyAwake();
        return w;
    }
    // A later start of the application on the same device: a new world would lose the store, so the
    // manager and its window are torn down and brought up again over the same preferences.
    AccountWindow Restart(AccountWindow& w) {
        // Both the manager's static state and the client's session are dropped, so a log-in after
        // this can rest only on the stored preferences or on what a test types.
        AuthenticationManager::ResetForTesting();
        platform::net::BackendClient::Current().ForgetSession();
        // A sign-up has already removed the window and the button, so each Ref is asked before its
        // object is destroyed.
        for (const Ref<GameObject>& o : {w.managerRef, w.windowRef, w.logInButtonRef, Ref<GameObject>(w.logginIn),
                                         Ref<GameObject>(w.signingUp)})
            if (o) env.world.Destroy(o.get());
        // Lets the destruction take effect before Open creates objects with the same names.
        env.world.Frame(0.02f);
        return Open();
    }
    // Both counts must be zero: waiting for one alone could end while the other still has an
    // answer to deliver.
    bool Idle() { return platform::net::BackendClient::Current().pending() == 0 && http->inFlight() == 0; }
    // A failed ASSERT_TRUE leaves just this function, so after a time-out the calling test is
    // marked as failed but runs on.
    void Settle() { ASSERT_TRUE(Pump([&] { return Idle(); })); env.world.Frame(0.02f); }
    void SignUp(AccountWindow& w, const std::string& name, const std::string& mail, const std::string& pass) {
        w.user->text = name, w.mail->text = mail, w.pass->text = pass, w.repeat->text = pass;
        w.manager->Signup();
        Settle();
    }
};
}  // namespace

TEST_F(AccountsTest, SignUpWithTheNewsletterThenLogOutAndLogInByNameAndByEmail) {
    AccountWindow w = Open();
    SignUp(w, "Marco", "marco@example.com", "margherita");
    EXPECT_TRUE(AuthenticationManager::IsLoggedIn());
    EXPECT_EQ(w.newsletter->lastTrigger(), "Open");
    EXPECT_FALSE(w.logInButtonRef);
    EXPECT_FALSE(w.windowRef);
    const std::string deviceId = PlayerPrefs::GetString("PlayerID");
    EXPECT_EQ(deviceId.size(), 36u);
    w.manager->RegisterToNewsletter();
    Settle();

    w.manager->Logout();
    EXPECT_FALSE(AuthenticationManager::IsLoggedIn());
    // Logout removes the device id. The next start therefore has nothing to log in with silently
    // and shows its button, and each log-in in the loop has to leave an id other than the first.
    EXPECT_FALSE(PlayerPrefs::HasKey("PlayerID"));
    for (const char* name : {"Marco", "marco@example.com"}) {
        w = Restart(w);
        EXPECT_TRUE(IsShown(w.logInButton));
        w.loginName->text = name, w.loginPass->text = "margherita";
        w.manager->Login();
        EXPECT_TRUE(IsShown(w.logginIn));
        Settle();
        EXPECT_TRUE(AuthenticationManager::IsLoggedIn()) << name << ": " << w.error->text;
        EXPECT_FALSE(IsShown(w.logginIn));
        EXPECT_EQ(w.windowAnim->lastTrigger(), "Close");
        EXPECT_NE(PlayerPrefs::GetString("PlayerID"), deviceId);
        w.manager->Logout();
    }
}

TEST_F(AccountsTest, TheNextStartLogsInSilentlyWithTheDeviceId) {
    AccountWindow w = Open();
    SignUp(w, "Luigi", "luigi@example.com", "quattro4");
    // No log-out came before this restart, so the device id is still stored.
    w = Restart(w);
    // The silent log-in is still waiting for its answer here; it counts only after Settle.
    EXPECT_FALSE(AuthenticationManager::IsLoggedIn());
    Settle();
    EXPECT_TRUE(AuthenticationManager::IsLoggedIn());
    EXPECT_FALSE(w.logInButtonRef);
    EXPECT_TRUE(w.error->text.empty());
}

TEST_F(AccountsTest, ValidationMessagesAndBackendErrorsAsThePlayerSeesThem) {
    AccountWindow w = Open();
    // This account is what the wrong-password and name-taken cases run into. The sign-up destroyed
    // its window, so a restart supplies another.
    SignUp(w, "Taken", "taken@example.com", "secret12");
    w.manager->Logout();
    w = Restart(w);
    // The cases run in order on one window and the fields keep what earlier cases typed. When
    // "passwords differ" runs no mail has been typed yet, so the mismatch must be reported even
    // with the mail empty. A leading space in an expected text is compared too.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string error;
    } cases[] = {
        {"log-in without password", [&] { w.loginName->text = "Taken", w.loginPass->text = ""; w.manager->Login(); },
         "Please fill all fields"},
        {"sign-up without name", [&] { w.user->text = ""; w.manager->Signup(); }, "Insert an username"},
        {"passwords differ", [&] { w.user->text = "Anna", w.pass->text = "abcdef", w.repeat->text = "abcdeF"; w.manager->Signup(); },
         "password doesn't match"},
        {"recovery without mail", [&] { w.resetMail->text = ""; w.manager->RecoverPassword(); }, "Insert an email"},
        {"wrong password", [&] { w.loginName->text = "Taken", w.loginPass->text = "wrongpass"; w.manager->Login(); },
         " Invalid username or password"},
        {"throttled after repeated failures",
         [&] {
             // With the case before, this makes eleven failures in a row for one name. The check
             // pins only that the last is answered with throttling, not which attempt starts it.
             for (int i = 0; i < 10; ++i) {
                 w.loginName->text = "Taken", w.loginPass->text = "wrongpass";
                 w.manager->Login();
                 Settle();
             }
         },
         " The client has made too many requests and is being throttled; retry later"},
        {"short password (last detail)", [&] { w.user->text = "Anna", w.mail->text = "anna@example.com", w.pass->text = w.repeat->text = "abc"; w.manager->Signup(); },
         " Password must be between 6 and 100 characters."},
        {"name taken", [&] { w.user->text = "taken", w.mail->text = "other@example.com", w.pass->text = w.repeat->text = "secret12"; w.manager->Signup(); },
         " Username not available"},
        {"unknown mail", [&] { w.resetMail->text = "nobody@example.com"; w.manager->RecoverPassword(); },
         " User not found"},
    };
    for (auto& c : cases) {
        // Cleared so that a message left by the case before cannot satisfy the check.
        w.error->text.clear();
        c.act();
        Settle();
        EXPECT_EQ(w.error->text, c.error) << c.what;
        // A failed request never leaves its indicator on.
        EXPECT_FALSE(IsShown(w.logginIn)) << c.what;
        EXPECT_FALSE(IsShown(w.signingUp)) << c.what;
    }
    EXPECT_FALSE(AuthenticationManager::IsLoggedIn());
    // The call that failed for an unknown mail succeeds for the registered one and reports on the
    // success line instead.
    w.resetMail->text = "taken@example.com";
    w.manager->RecoverPassword();
    Settle();
    EXPECT_EQ(w.success->text, "Email Sent");
}
