/*
 * Logs the player in to the backend and keeps the menu's account views in step with the result.
 * MyAwake tries a silent log-in with the device id stored under PlayerID; Login and Signup run
 * chains of backend calls that link a fresh id, which the next silent log-in then uses. The
 * logged-in state is static, while the views are weak references of one surviving manager, so
 * replies check that the manager still exists before they touch a view. Logout deletes the stored
 * id, clears that state and loads the menu scene.
 */
#include "services/authentication_manager.h"

#include <utility>

#include "frame/game_settings.h"
#include "menu/text_translations.h"
#include "platform/http.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/input_field.h"

namespace pizzeria {
namespace {
using nlohmann::json;
constexpr const char* kPlayerIdKey = "PlayerID";

std::string TextOf(const Ref<InputField>& field) { return field ? field->text : std::string(); }
void Show(const Ref<GameObject>& o, bool shown) { SetShown(o.get(), shown); }
void Say(const Ref<AlphaGroupFadeOut>& line, const std::string& text) {
    if (line) line->SetText(text);
}
net::BackendClient& Backend() { return net::BackendClient::Current(); }

// A missing path or a value that is not a string gives an empty string, so callers can try another
// field or keep what they have without handling errors.
std::string StringAt(const json& j, const char* pointer) {
    const auto p = json::json_pointer(pointer);
    return j.contains(p) && j[p].is_string() ? j[p].get<std::string>() : std::string();
}
}  // namespace

std::string AuthenticationManager::NewDeviceId() { return Random::NewUuid(); }

// "Login failed: wrong password" gives " wrong password", with the space after the colon kept; a
// report without a colon is returned whole.
std::string AuthenticationManager::PlayerErrorText(const net::BackendError& error) {
    const std::string report = error.GenerateErrorReport();
    const size_t colon = report.rfind(':');
    return colon == std::string::npos ? report : report.substr(colon + 1);
}

// Only the first manager stays. One that wakes later in a newly loaded scene hands its view
// references to the survivor and is destroyed, so the survivor drives the new scene's window.
void AuthenticationManager::MyAwake() {
    if (Instance && Instance.get() != this) {
        // The window belongs to this scene; the surviving manager takes it over.
        Instance->AdoptView(*this);
        Destroy(&gameObject());
        return;
    }
    gameObject().transform().SetParent(nullptr);
    DontDestroyOnLoad(&gameObject());
    Instance = this;
    GameSeams::accounts = this;
    // The flag is static and can outlast the component that set it, so a new manager may start
    // already logged in and needs no backend call.
    if (isLogged_) {
        DestroyUI();
        return ShowAccount();
    }
    BringUpView();
    // Without a stored id there is nothing to log in with, and the log-in button that BringUpView
    // has just shown stays.
    const std::string id = PlayerPrefs::GetString(kPlayerIdKey, "");
    if (id.empty()) return;
    Ref<AuthenticationManager> self(this);
    json request = {{"CustomId", id},
                    {"InfoRequestParameters", {{"GetUserAccountInfo", true}, {"GetPlayerProfile", true}}}};
    // A failure is silent on purpose of the flow: the view already offers the log-in button, so
    // the player can still log in by hand.
    Backend().Call(
        "LoginWithCustomID", request, false,
        [self](const json& result) {
            // The name is taken from the first place that has one: the profile's display name,
            // then the title's display name, then the account's username.
            std::string name = StringAt(result, "/InfoResultPayload/PlayerProfile/DisplayName");
            if (name.empty()) name = StringAt(result, "/InfoResultPayload/AccountInfo/TitleInfo/DisplayName");
            if (name.empty()) name = StringAt(result, "/InfoResultPayload/AccountInfo/Username");
            // Static state is set before the check of self, so the log-in counts even when the
            // manager has gone in the meantime.
            SetLoggedIn(result, name);
            if (!self) return;
            Show(self->logInButtonObj, false);
            self->DestroyUI();
            self->ShowAccount();
        },
        [](const net::BackendError&) {});
}

void AuthenticationManager::BringUpView() {
    Show(logInButtonObj, true);
    Show(accountChipObj, false);
    Show(logginInMessage, false);
}

// An empty id or name leaves the earlier value in place, so a reply that lacks one of them does
// not wipe what is known.
void AuthenticationManager::SetLoggedIn(const json& loginResult, const std::string& name) {
    isLogged_ = true;
    const std::string id = StringAt(loginResult, "/PlayFabId");
    if (!id.empty()) playFabId_ = id;
    if (!name.empty()) displayName_ = name;
}

void AuthenticationManager::SetLoggedOut() {
    isLogged_ = false;
    displayName_.clear();
    playFabId_.clear();
}

void AuthenticationManager::ShowAccount() {
    if (!isLogged_) return;
    Show(logInButtonObj, false);
    SetText(accountChipText.get(), displayName_);
    SetText(accountPopUpNameText.get(), displayName_);
    Show(accountChipObj, true);
}

// Copies each view reference of the new scene's manager. A view field added to the class must be
// added here too, or the survivor keeps pointing at the object of the scene that was left.
void AuthenticationManager::AdoptView(const AuthenticationManager& c) {
    accountWindowObj = c.accountWindowObj;
    logInButtonObj = c.logInButtonObj;
    signupUsernameInput = c.signupUsernameInput;
    signupEmailInput = c.signupEmailInput;
    signupPasswordInput = c.signupPasswordInput;
    signupRepeatPasswordInput = c.signupRepeatPasswordInput;
    loginUsernameInput = c.loginUsernameInput;
    loginPasswordInput = c.loginPasswordInput;
    resetPasswordEmailInput = c.resetPasswordEmailInput;
    errorText = c.errorText;
    successText = c.successText;
    logginInMessage = c.logginInMessage;
    signUpInMessage = c.signUpInMessage;
    newsletterPopUpAnim = c.newsletterPopUpAnim;
    accountChipObj = c.accountChipObj;
    accountChipText = c.accountChipText;
    accountPopUpNameText = c.accountPopUpNameText;
    // The branch depends on the references copied above: DestroyUI removes the new scene's button
    // and window, not the old ones.
    if (isLogged_) {
        DestroyUI();
        ShowAccount();
    } else {
        BringUpView();
    }
}

void AuthenticationManager::OnDestroy() {
    // A destroyed duplicate stops here, so it cannot unhook the surviving manager from GameSeams.
    if (Instance.get() != this) return;
    if (GameSeams::accounts == this) GameSeams::accounts = nullptr;
}

void AuthenticationManager::DestroyUI() {
    if (logInButtonObj) Destroy(logInButtonObj.get());
    if (accountWindowObj) Destroy(accountWindowObj.get());
}

void AuthenticationManager::ShowError(const net::BackendError& error) { Say(errorText, PlayerErrorText(error)); }

void AuthenticationManager::Login() {
    const std::string name = TextOf(loginUsernameInput), password = TextOf(loginPasswordInput);
    if (name.empty() || password.empty()) return Say(errorText, LanguageTables::Text("fill_all_fields", "Please fill all fields"));
    Show(logginInMessage, true);
    // The reply may come after this manager is destroyed; the weak reference then tests false and
    // the handlers do nothing.
    Ref<AuthenticationManager> self(this);
    auto ok = [self](const json& r) { if (self) self->OnLogInSuccess(r); };
    auto fail = [self](const net::BackendError& e) { if (self) self->OnLogInError(e); };
    const json info = {{"GetUserAccountInfo", true}};
    if (name.find('@') != std::string::npos) {
        Backend().Call("LoginWithEmailAddress", {{"Email", name}, {"Password", password}, {"InfoRequestParameters", info}},
                       false, ok, fail);
    } else {
        Backend().Call("LoginWithPlayFab", {{"Username", name}, {"Password", password}, {"InfoRequestParameters", info}},
                       false, ok, fail);
    }
}

void AuthenticationManager::OnLogInError(const net::BackendError& error) {
    Show(logginInMessage, false);
    ShowError(error);
}

// Finishes a form log-in in strict order: link a new device id, set the display name to the
// username, then save the id and mark the player logged in. Each call starts in the success
// handler of the one before, so a failure at either step ends the chain and only hides the
// progress message.
void AuthenticationManager::OnLogInSuccess(const json& result) {
    const std::string username = StringAt(result, "/InfoResultPayload/AccountInfo/Username");
    const std::string id = NewDeviceId();
    PlayerPrefs::SetString(kPlayerIdKey, id);  // flushed once the log-in has completed
    Ref<AuthenticationManager> self(this);
    auto hideIndicator = [self](const net::BackendError&) { if (self) Show(self->logginInMessage, false); };
    Backend().Call(
        "LinkCustomID", {{"CustomId", id}, {"ForceLink", true}}, true,
        [self, username, result, hideIndicator](const json&) {
            Backend().Call(
                "UpdateUserTitleDisplayName", {{"DisplayName", username}}, true,
                [self, username, result](const json&) {
                    PlayerPrefs::Save();
                    SetLoggedIn(result, username);
                    if (!self) return;
                    Show(self->logginInMessage, false);
                    if (self->accountWindowObj)
                        if (auto* anim = self->accountWindowObj->GetComponent<Animator>()) anim->SetTrigger("Close");
                    self->ShowAccount();
                },
                hideIndicator);
        },
        hideIndicator);
}

// Registers the account, logs in with the same email and password, links a device id and then
// records the sign-up device. The form stays until that last call succeeds, when DestroyUI removes
// it.
void AuthenticationManager::Signup() {
    const std::string name = TextOf(signupUsernameInput);
    if (name.empty()) return Say(errorText, LanguageTables::Text("insert_username", "Insert an username"));
    const std::string password = TextOf(signupPasswordInput);
    if (password != TextOf(signupRepeatPasswordInput)) return Say(errorText, LanguageTables::Text("password_mismatch", "password doesn't match"));
    const std::string email = TextOf(signupEmailInput);
    Show(signUpInMessage, true);
    Ref<AuthenticationManager> self(this);
    // Shared by the steps after registration: they hide the progress message without an error
    // text, while a failed registration also shows its reason.
    auto hideIndicator = [self](const net::BackendError&) { if (self) Show(self->signUpInMessage, false); };
    auto afterLink = [self, hideIndicator](const json&) {
        // Saved before the check of self: the id is linked by now, and the next run needs it even
        // if this manager is gone.
        PlayerPrefs::Save();
        if (!self) return;
        const std::string label = GameSettings::Platform + " " + self->buildFor;
        Backend().Call("UpdateUserData", {{"Data", {{"SignUpDevice", label}}}}, true,
                       [self](const json&) {
                           if (!self) return;
                           Show(self->signUpInMessage, false);
                           self->DestroyUI();
                       },
                       hideIndicator);
    };
    auto afterLogin = [self, afterLink, hideIndicator, email, name](const json& result) {
        if (!self) return;
        self->newsletterEmail_ = email;
        if (self->newsletterPopUpAnim) self->newsletterPopUpAnim->SetTrigger("Open");
        Show(self->logInButtonObj, false);
        const std::string id = NewDeviceId();
        PlayerPrefs::SetString(kPlayerIdKey, id);
        // The link is requested without waiting for its answer: the lines below mark the player
        // logged in and show the account at once, unlike Login, which waits for its whole chain.
        Backend().Call("LinkCustomID", {{"CustomId", id}, {"ForceLink", true}}, true, afterLink, hideIndicator);
        SetLoggedIn(result, name);
        self->ShowAccount();
    };
    Backend().Call(
        "RegisterPlayFabUser", {{"Username", name}, {"DisplayName", name}, {"Email", email}, {"Password", password}}, false,
        [email, password, afterLogin, hideIndicator](const json&) {
            Backend().Call("LoginWithEmailAddress", {{"Email", email}, {"Password", password}}, false, afterLogin,
                           hideIndicator);
        },
        [self](const net::BackendError& e) {
            if (!self) return;
            Show(self->signUpInMessage, false);
            self->ShowError(e);
        });
}

void AuthenticationManager::RecoverPassword() {
    const std::string email = TextOf(resetPasswordEmailInput);
    if (email.empty()) return Say(errorText, LanguageTables::Text("insert_email", "Insert an email"));
    Ref<AuthenticationManager> self(this);
    Backend().Call(
        "SendAccountRecoveryEmail", {{"Email", email}, {"TitleId", titleId}}, false,
        [self](const json&) { if (self) Say(self->successText, LanguageTables::Text("email_sent", "Email Sent")); },
        [self](const net::BackendError& e) { if (self) self->ShowError(e); });
}

void AuthenticationManager::RegisterToNewsletter() {
    // The pop-up closes at the first press; the address goes out once.
    if (newsletterPopUpAnim) newsletterPopUpAnim->SetTrigger("Close");
    const std::string email = std::exchange(newsletterEmail_, std::string());
    if (email.empty()) return;
    // No handlers are given, so the outcome of this call is ignored and the form post below goes
    // out regardless.
    Backend().Call("AddOrUpdateContactEmail", {{"EmailAddress", email}}, true, nullptr, nullptr);
    StartCoroutine(RegisterMail(email));
}

// The address is taken by value because the coroutine keeps running after the caller's local
// string is gone.
Sequence AuthenticationManager::RegisterMail(std::string email) {
    auto request = HttpClient::Current().PostForm(formLink, {{mailEntry, email}, {subEntry, "Subscribe"}});
    co_await WaitFor(request);
}

void AuthenticationManager::Logout() {
    // Deleting the id and saving at once keeps the next start from logging in silently.
    PlayerPrefs::DeleteKey(kPlayerIdKey);
    PlayerPrefs::Save();
    SetLoggedOut();
    Backend().ForgetSession();
    // Loaded last, because the manager arriving with the menu makes AdoptView read the logged-in
    // flag; cleared by now, it brings the log-in button back.
    SceneManager::LoadScene("MainMenuScene");
}

}  // namespace pizzeria
