// The account calls of ClientApi: log-ins, registration, device links, names, user data and recovery.
#include <cctype>

#include "client_api.h"
#include "request_fields.h"

namespace pizzeria_services {

namespace {

constexpr std::size_t kMaxCustomIdLength = 100;
// Limits the entries of Data in one UpdateUserData call; KeysToRemove is not counted against it.
constexpr std::size_t kMaxDataKeys = 10;
constexpr std::size_t kMaxDataKeyLength = 100;

// Like the two readers below, it records problems in fields and still returns the value, so a
// caller must call ThrowIfErrors before using it. That way one answer can report the faults of
// several fields.
std::string ReadCustomId(RequestFields& fields) {
    std::string customId = fields.RequiredString("CustomId");
    if (Utf8Length(customId) > kMaxCustomIdLength)
        fields.Add("CustomId",
                   "CustomId must be at most " + std::to_string(kMaxCustomIdLength) + " characters.");
    return customId;
}

std::string ReadEmail(RequestFields& fields, const char* name) {
    std::string email = fields.RequiredString(name);
    // The format is checked only when there is a value, so a missing field does not also get a
    // complaint about its form.
    if (!email.empty()) fields.CheckEmail(name, email);
    return email;
}

std::string ReadPassword(RequestFields& fields) {
    std::string password = fields.RequiredString("Password");
    if (!password.empty()) fields.CheckPassword("Password", password);
    return password;
}

// Names and addresses match without regard to case, so their throttling counts do too.
std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which bytes above 127 can be where char is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Returns only when the password is right, and otherwise throws. A normal return also means that
// the account exists, which is why the log-in calls can dereference it afterwards without a test.
// The refusal is a function that makes the error, called only on failure.
template <class Refusal>
void ClientApi::CheckPassword(const Request& request, const std::string& throttleKey,
                              const std::optional<Account>& account, const std::string& password,
                              Refusal refusal) {
    // Asked before any hashing, so a throttled caller is turned away without the cost of a
    // password check.
    if (std::int64_t wait = throttle_.RetryAfter(throttleKey, request.address); wait > 0)
        throw errors::TooManyRequests(static_cast<int>(wait));
    bool ok = false;
    // An unknown account, or one without a password, goes through the hasher as well and ends in
    // the same count and the same refusal as a wrong password, so the error does not tell these
    // cases apart.
    if (!account || !account->passwordHash)
        hasher_.VerifyNothing(password);
    else
        ok = hasher_.Verify(*account->passwordHash, password);
    if (!ok) {
        throttle_.Failed(throttleKey, request.address);
        throw refusal();
    }
    // Only the account's key is passed here, whereas a failure is recorded with the client's
    // address too.
    throttle_.Succeeded(throttleKey);
}

Json ClientApi::LoginWithCustomID(const Request& request) {
    RequestFields fields(request.body);
    CheckTitle(fields);
    std::string customId = ReadCustomId(fields);
    bool create = fields.Bool("CreateAccount", false);
    // The result is not used: the read is there to have a value of the wrong type reported with
    // the other errors. LoginResult is given the whole body.
    fields.Object("InfoRequestParameters");
    fields.ThrowIfErrors();

    bool created = false;
    std::optional<Account> account = accounts_.FindOrCreateByCustomId(customId, create, created);
    // An unknown id ends here unless the request set CreateAccount, which is false by default.
    if (!account) throw errors::AccountNotFound();
    account->customId = customId;  // the store keeps only its digest
    return LoginResult(*account, created, request.body);
}

Json ClientApi::LoginWithEmailAddress(const Request& request) {
    RequestFields fields(request.body);
    CheckTitle(fields);
    std::string email = ReadEmail(fields, "Email");
    std::string password = ReadPassword(fields);
    fields.Object("InfoRequestParameters");
    fields.ThrowIfErrors();

    std::optional<Account> account = accounts_.FindByEmail(email);
    // The prefix keeps these counts apart from those of log-ins by name and of recovery mails,
    // even if the texts after it are equal.
    CheckPassword(request, "email:" + Lower(email), account, password, errors::InvalidEmailOrPassword);
    return LoginResult(*account, false, request.body);
}

Json ClientApi::LoginWithPlayFab(const Request& request) {
    RequestFields fields(request.body);
    CheckTitle(fields);
    std::string username = fields.RequiredString("Username");
    if (!username.empty()) fields.CheckUsername("Username", username);
    std::string password = ReadPassword(fields);
    fields.Object("InfoRequestParameters");
    fields.ThrowIfErrors();

    // An unknown name is not refused here but left to CheckPassword, which counts it as a failure.
    std::optional<Account> account = accounts_.FindByUsername(username);
    CheckPassword(request, "name:" + Lower(username), account, password, errors::InvalidUsernameOrPassword);
    return LoginResult(*account, false, request.body);
}

Json ClientApi::RegisterPlayFabUser(const Request& request) {
    RequestFields fields(request.body);
    CheckTitle(fields);
    bool requireBoth = fields.Bool("RequireBothUsernameAndEmail", true);
    std::optional<std::string> username = fields.String("Username");
    std::optional<std::string> email = fields.String("Email");
    // Absent, null or empty; a value of the wrong type already has its own message.
    bool noUsername = !fields.Has("Username") || (username && username->empty());
    // An Email of 5, for instance, is present but yields no string, so this stays false and the
    // "required" message is not added to the one about its type.
    bool noEmail = !fields.Has("Email") || (email && email->empty());
    // An empty string becomes no value at all, so it skips the format check and is not handed to
    // the store as a name.
    if (noUsername) username.reset();
    if (noEmail) email.reset();
    if (requireBoth) {
        if (noUsername) fields.Add("Username", "The Username field is required.");
        if (noEmail) fields.Add("Email", "The Email field is required.");
    } else if (noUsername && noEmail) {
        fields.Add("Username", "Either Username or Email is required.");
    }
    if (username) fields.CheckUsername("Username", *username);
    if (email) fields.CheckEmail("Email", *email);
    std::string password = ReadPassword(fields);
    std::optional<std::string> displayName = fields.String("DisplayName");
    if (displayName) fields.CheckDisplayName("DisplayName", *displayName);
    fields.ThrowIfErrors();

    // Every registration counts against its address as a failed log-in does: accounts cannot be made in bulk.
    if (std::int64_t wait = throttle_.RetryAfter("", request.address); wait > 0)
        throw errors::TooManyRequests(static_cast<int>(wait));
    // Counted before the names are looked up, so a registration refused for a taken name counts as
    // well; one with invalid fields was thrown out earlier and does not.
    throttle_.Failed("", request.address);

    // Refuse taken names before paying for a hash; CreateRegistered checks again under the same lock it
    // writes in.
    auto refuse = [](AccountStore::Availability availability) {
        if (availability == AccountStore::Availability::UsernameTaken) throw errors::UsernameNotAvailable();
        if (availability == AccountStore::Availability::EmailTaken) throw errors::EmailAddressNotAvailable();
    };
    refuse(accounts_.CheckAvailable(username, email));
    Account account;
    // The hash is an argument, so it is finished before CreateRegistered starts and is not
    // computed under the store's lock. The second refusal catches a name taken since the first
    // check. On success the store has filled in account, which the answer below is made from.
    refuse(accounts_.CreateRegistered(username, email, displayName, hasher_.Hash(password), account));

    Json result = {{"PlayFabId", account.playFabId},
                   {"SessionTicket", accounts_.StartSession(account.id, config_.sessionLifetimeSeconds)}};
    if (account.username) result["Username"] = *account.username;
    return result;
}

Json ClientApi::LinkCustomID(const Request& request) {
    // The session comes before the fields, so a caller without one gets that error and not a list
    // of field errors.
    std::int64_t accountId = RequireSession(request);
    RequestFields fields(request.body);
    std::string customId = ReadCustomId(fields);
    bool force = fields.Bool("ForceLink", false);
    fields.ThrowIfErrors();
    // Only an id held by another account is refused; any other outcome gets the same empty answer.
    // ForceLink is handed on, and the store decides what it changes.
    if (accounts_.LinkCustomId(accountId, customId, force) == AccountStore::LinkResult::ClaimedByAnother)
        throw errors::LinkedIdentifierAlreadyClaimed();
    return Json::object();
}

Json ClientApi::UpdateUserTitleDisplayName(const Request& request) {
    std::int64_t accountId = RequireSession(request);
    RequestFields fields(request.body);
    std::string displayName = fields.RequiredString("DisplayName");
    if (!displayName.empty()) fields.CheckDisplayName("DisplayName", displayName);
    fields.ThrowIfErrors();
    accounts_.SetDisplayName(accountId, displayName);
    return Json{{"DisplayName", displayName}};
}

Json ClientApi::UpdateUserData(const Request& request) {
    std::int64_t accountId = RequireSession(request);
    RequestFields fields(request.body);
    const Json* data = fields.Object("Data");
    const Json* keysToRemove = fields.Array("KeysToRemove");
    std::optional<std::string> permission = fields.String("Permission");
    if (permission && *permission != "Private" && *permission != "Public")
        fields.Add("Permission", "Permission must be Private or Public.");

    std::map<std::string, std::string> values;
    std::vector<std::string> removed;
    // Records an error under the field the key came from and lets the loop go on, so that the
    // remaining keys are checked too.
    auto checkKey = [&](const std::string& key, const char* field) {
        if (key.empty() || Utf8Length(key) > kMaxDataKeyLength)
            fields.Add(field,
                       "Keys must be between 1 and " + std::to_string(kMaxDataKeyLength) + " characters.");
    };
    if (data) {
        // Null values count as well: ten strings and one null make eleven keys and are refused.
        if (data->size() > kMaxDataKeys)
            fields.Add("Data", "At most " + std::to_string(kMaxDataKeys) + " keys can be written at once.");
        for (auto it = data->begin(); it != data->end(); ++it) {
            checkKey(it.key(), "Data");
            if (it.value().is_null())
                removed.push_back(it.key());  // a null value removes the key
            else if (it.value().is_string())
                values[it.key()] = it.value().get<std::string>();
            else
                fields.Add("Data", "The value of " + it.key() + " must be a string.");
        }
    }
    if (keysToRemove) {
        for (const Json& key : *keysToRemove) {
            if (!key.is_string()) {
                fields.Add("KeysToRemove", "Keys to remove must be strings.");
                continue;
            }
            checkKey(key.get<std::string>(), "KeysToRemove");
            // Joins the keys that had a null value in Data, so the store gets a single list of
            // removals, in which a key named in both places appears twice.
            removed.push_back(key.get<std::string>());
        }
    }
    // Nothing has been written up to here, so one bad key or value refuses the whole update.
    fields.ThrowIfErrors();
    return Json{{"DataVersion", accounts_.UpdateUserData(accountId, values, removed)}};
}

Json ClientApi::SendAccountRecoveryEmail(const Request& request) {
    RequestFields fields(request.body);
    std::string email = ReadEmail(fields, "Email");
    std::string titleId = fields.RequiredString("TitleId");
    fields.ThrowIfErrors();
    // With no title configured, any title id is accepted, though the field itself is still
    // required.
    if (!config_.titleId.empty() && titleId != config_.titleId) throw errors::InvalidTitleId();
    // Each mail asked for counts for the address and the mailbox, as a failed log-in does.
    std::string key = "recovery:" + Lower(email);
    if (std::int64_t wait = throttle_.RetryAfter(key, request.address); wait > 0)
        throw errors::TooManyRequests(static_cast<int>(wait));
    // Counted before the account is looked up, so requests for unknown addresses use up the
    // allowance too.
    throttle_.Failed(key, request.address);
    // The mail is queued before it is sent and dropped only once the relay has taken it, so a
    // failed sending does not lose it. Such a failure goes to the log, if there is one, and the
    // caller still gets the normal empty answer.
    std::optional<OutboxMail> mail = accounts_.QueueRecoveryMail(email, titleId);
    if (!mail) throw errors::AccountNotFound();
    // A mail the relay took leaves nothing behind; one it did not waits in the outbox for an operator.
    std::string error;
    if (mail_.Configured()) {
        if (mail_.Send(mail->recipient, mail->subject, mail->body, error))
            accounts_.DropOutboxMail(mail->id);
        else if (config_.log)
            config_.log("- - recovery mail #" + std::to_string(mail->id) + " kept in the outbox: " + error);
    }
    return Json::object();
}

Json ClientApi::AddOrUpdateContactEmail(const Request& request) {
    std::int64_t accountId = RequireSession(request);
    RequestFields fields(request.body);
    std::string email = ReadEmail(fields, "EmailAddress");
    fields.ThrowIfErrors();
    // The contact address is stored for the account of the session; the request cannot name
    // another one.
    accounts_.SetContactEmail(accountId, email);
    return Json::object();
}

}  // namespace pizzeria_services
