#pragma once
#include <string>

#include "frame/engine.h"
#include "frame/game_seams.h"
#include "frame/lifecycle.h"
#include "platform/net/backend_client.h"

namespace pizzeria {

class AlphaGroupFadeOut;
class InputField;

// Player accounts: the silent device log-in, the log-in, sign-up and recovery forms, log-out and the newsletter.
// It survives scene loads; the account window of each menu scene is wired to it (see AdoptView).
class AuthenticationManager : public Component, public IAwakable, public IAccountService {
public:
    static inline std::string formLink;  // newsletter web form (a setting)
    static inline const std::string mailEntry = "entry.1779638590";
    static inline const std::string subEntry = "entry.1648702734";
    static inline std::string titleId = "pizzeria";  // the backend title, sent with recovery requests (a setting)
    std::string buildFor = "Desktop";

    static inline Ref<AuthenticationManager> Instance;
    static bool IsLoggedIn() { return isLogged_; }
    // Who is logged in during this run: the name shown on the account chip, and the backend's id of the
    // player (which marks the player's own leaderboard row). Empty while logged out.
    static const std::string& DisplayName() { return displayName_; }
    static const std::string& PlayFabId() { return playFabId_; }

    // The account window (scene objects; weak, since the window goes with its scene).
    Ref<GameObject> accountWindowObj;
    Ref<GameObject> logInButtonObj;
    Ref<InputField> signupUsernameInput, signupEmailInput, signupPasswordInput, signupRepeatPasswordInput;
    Ref<InputField> loginUsernameInput, loginPasswordInput;
    Ref<InputField> resetPasswordEmailInput;
    Ref<AlphaGroupFadeOut> errorText;
    Ref<AlphaGroupFadeOut> successText;
    Ref<GameObject> logginInMessage;
    Ref<GameObject> signUpInMessage;
    Ref<Animator> newsletterPopUpAnim;
    // Shown where the log-in button stood once logged in: the player's name; a tap offers the log-out.
    Ref<GameObject> accountChipObj;
    Ref<Text> accountChipText;
    Ref<Text> accountPopUpNameText;  // the name again, in the pop-up with the log-out button

    void MyAwake() override;
    void OnDestroy() override;
    bool IsLogged() override { return isLogged_; }

    void Login();
    void Signup();
    void RecoverPassword();
    void RegisterToNewsletter();
    void Logout();

    // The last piece of a backend error report after its last colon, as the player sees it.
    static std::string PlayerErrorText(const net::BackendError& error);
    static void ResetForTesting() { SetLoggedOut(); }

private:
    void BringUpView();
    void AdoptView(const AuthenticationManager& copy);
    void OnLogInSuccess(const nlohmann::json& result);
    void OnLogInError(const net::BackendError& error);
    void ShowError(const net::BackendError& error);
    void DestroyUI();
    void ShowAccount();
    static void SetLoggedIn(const nlohmann::json& loginResult, const std::string& name);
    static void SetLoggedOut();
    Sequence RegisterMail(std::string email);
    static std::string NewDeviceId();

    static inline bool isLogged_ = false;
    static inline std::string displayName_, playFabId_;
    // The address signed up with, kept for the newsletter pop-up: the sign-up form is gone by the time it is
    // answered. Emptied once the subscription is sent, so it is sent once.
    std::string newsletterEmail_;
};

}  // namespace pizzeria
