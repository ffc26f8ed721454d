// Sign-up, log-in, device links and account details, over HTTP against a running server.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "database.h"
#include "services_fixture.h"

namespace pizzeria_services::testing {
namespace {

using ServicesAccounts = ServicesTest;

// Asks a log-in to return the account's details along with the ticket; passed as
// InfoRequestParameters.
const json kAccountInfo = {{"GetUserAccountInfo", true}};

// Signs up once, then logs in by both routes and compares the PlayFabId each time, which shows
// that name and address lead to one account and not to two.
TEST_P(ServicesAccounts, RegisteredPlayerLogsInByNameAndByEmail) {
    Reply signup = Call("RegisterPlayFabUser", {{"Username", "Marco42"},
                                                {"DisplayName", "Marco42"},
                                                {"Email", "marco@example.com"},
                                                {"Password", "margherita"}});
    ASSERT_EQ(signup.status, 200) << signup.text;
    EXPECT_EQ(signup.body["code"], 200);
    EXPECT_EQ(signup.body["status"], "OK");
    std::string playFabId = signup.body["data"]["PlayFabId"];
    EXPECT_EQ(signup.body["data"]["Username"], "Marco42");
    // A missing ticket reads as the empty default, so absent and empty both fail here.
    EXPECT_FALSE(signup.body["data"].value("SessionTicket", "").empty());

    Reply byName =
        Call("LoginWithPlayFab",
             {{"Username", "Marco42"}, {"Password", "margherita"}, {"InfoRequestParameters", kAccountInfo}});
    // An assertion, not an expectation: the lines below reach deep into the body, which an error
    // reply would not have.
    ASSERT_EQ(byName.status, 200) << byName.text;
    const json& data = byName.body["data"];
    EXPECT_EQ(data["PlayFabId"], playFabId);
    EXPECT_EQ(data["NewlyCreated"], false);
    const json& info = data["InfoResultPayload"]["AccountInfo"];
    EXPECT_EQ(info["PlayFabId"], playFabId);
    EXPECT_EQ(info["Username"], "Marco42");
    EXPECT_EQ(info["TitleInfo"]["DisplayName"], "Marco42");
    EXPECT_EQ(info["PrivateInfo"]["Email"], "marco@example.com");

    // E-mail addresses match without regard to case; without an info request there is no payload.
    Reply byEmail =
        Call("LoginWithEmailAddress", {{"Email", "MARCO@example.com"}, {"Password", "margherita"}});
    ASSERT_EQ(byEmail.status, 200) << byEmail.text;
    EXPECT_EQ(byEmail.body["data"]["PlayFabId"], playFabId);
    EXPECT_FALSE(byEmail.body["data"].contains("InfoResultPayload"));
    // Each log-in must issue a ticket of its own, even for the same account.
    EXPECT_NE(byEmail.body["data"]["SessionTicket"], byName.body["data"]["SessionTicket"]);
}

// Pairs a known account and a wrong password with an unknown account and a password that is valid
// elsewhere. Both must give the same error and code, so a reply does not reveal whether the
// account exists. The code depends only on the kind of log-in: 1003 by name, 1142 by address.
TEST_P(ServicesAccounts, WrongCredentialsAreRefusedAlike) {
    Register("Marco42", "marco@example.com", "margherita");
    struct Case {
        const char* call;
        json body;
        const char* error;
        int code;
    } cases[] = {
        {"LoginWithPlayFab",
         {{"Username", "Marco42"}, {"Password", "capricciosa"}},
         "InvalidUsernameOrPassword",
         1003},
        {"LoginWithPlayFab",
         {{"Username", "Nobody"}, {"Password", "margherita"}},
         "InvalidUsernameOrPassword",
         1003},
        {"LoginWithEmailAddress",
         {{"Email", "marco@example.com"}, {"Password", "capricciosa"}},
         "InvalidEmailOrPassword",
         1142},
        {"LoginWithEmailAddress",
         {{"Email", "nobody@example.com"}, {"Password", "margherita"}},
         "InvalidEmailOrPassword",
         1142},
    };
    for (const Case& c : cases) {
        // Adds the request body to any failure message, as the cases share the same assertion
        // line.
        SCOPED_TRACE(c.body.dump());
        ExpectError(Call(c.call, c.body), 400, c.error, c.code);
    }
}

// Every validation message, with the request field it is filed under.
TEST_P(ServicesAccounts, ValidationMessagesNameTheirFields) {
    // A request that passes validation. Each case below spoils one field of it, so the message
    // that comes back can only be about that field.
    const json good = {{"Username", "Marco42"}, {"Email", "marco@example.com"}, {"Password", "margherita"}};
    // The length cases sit just outside the limits: user names of 2 and 21 characters against 3 to
    // 20, passwords of 5 and 101 against 6 to 100, a display name of 2 against a minimum of 3.
    struct Case {
        const char* call;
        json changes;  // merged into `good`
        const char* field;
        const char* message;
    } cases[] = {
        {"RegisterPlayFabUser",
         {{"Username", "ab"}},
         "Username",
         "Username must be between 3 and 20 characters."},
        {"RegisterPlayFabUser",
         {{"Username", "abcdefghij0123456789x"}},
         "Username",
         "Username must be between 3 and 20 characters."},
        {"RegisterPlayFabUser",
         {{"Username", "marco_42"}},
         "Username",
         "Username can only contain letters and digits."},
        {"RegisterPlayFabUser", {{"Username", nullptr}}, "Username", "The Username field is required."},
        {"RegisterPlayFabUser",
         {{"Password", "12345"}},
         "Password",
         "Password must be between 6 and 100 characters."},
        {"RegisterPlayFabUser",
         {{"Password", std::string(101, 'p')}},
         "Password",
         "Password must be between 6 and 100 characters."},
        {"RegisterPlayFabUser", {{"Password", ""}}, "Password", "The Password field is required."},
        {"RegisterPlayFabUser", {{"Email", "marco.example.com"}}, "Email", "Email address is not valid."},
        {"RegisterPlayFabUser", {{"Email", "marco@example"}}, "Email", "Email address is not valid."},
        {"RegisterPlayFabUser", {{"Email", "mar co@example.com"}}, "Email", "Email address is not valid."},
        {"RegisterPlayFabUser", {{"Email", nullptr}}, "Email", "The Email field is required."},
        {"RegisterPlayFabUser",
         {{"DisplayName", "Mo"}},
         "DisplayName",
         "Display name must be between 3 and 25 characters."},
        {"RegisterPlayFabUser", {{"Username", 42}}, "Username", "The Username field must be a string."},
        {"LoginWithPlayFab",
         {{"Password", "short"}},
         "Password",
         "Password must be between 6 and 100 characters."},
        {"LoginWithPlayFab",
         {{"Username", "no spaces"}},
         "Username",
         "Username can only contain letters and digits."},
        {"LoginWithEmailAddress", {{"Email", "@example.com"}}, "Email", "Email address is not valid."},
        {"LoginWithCustomID", {{"CustomId", ""}}, "CustomId", "The CustomId field is required."},
        {"SendAccountRecoveryEmail",
         {{"Email", "nope"}, {"TitleId", "T"}},
         "Email",
         "Email address is not valid."},
        {"SendAccountRecoveryEmail", {{"TitleId", nullptr}}, "TitleId", "The TitleId field is required."},
    };
    for (const Case& c : cases) {
        json body = good;
        // A device log-in uses none of the fields in `good`, so its case starts from an empty
        // object.
        if (std::string(c.call) == "LoginWithCustomID") body = json::object();
        // In a JSON merge patch null means "remove this key", so a case with a null value sends a
        // request without the field, not one with a null in it.
        body.merge_patch(c.changes);
        if (c.changes.contains(c.field) && c.changes[c.field].is_null()) body.erase(c.field);
        SCOPED_TRACE(std::string(c.call) + " " + body.dump());
        Reply reply = Call(c.call, body);
        ExpectError(reply, 400, "InvalidParams", 1000);
        EXPECT_EQ(reply.body.value("errorMessage", ""), "Invalid input parameters");
        // The whole array is compared, so exactly one message is allowed per field. An empty
        // password, for example, must be reported as required and not as too short as well.
        EXPECT_EQ(reply.body["errorDetails"][c.field], json::array({c.message})) << reply.text;
    }

    // All problems of one request are reported together.
    Reply all = Call("RegisterPlayFabUser", {{"Username", "x"}, {"Email", "y"}, {"Password", "z"}});
    ASSERT_TRUE(all.body.contains("errorDetails"));
    // The size counts fields, not messages: a name of one character, an address without an @ and a
    // password of one character make three entries.
    EXPECT_EQ(all.body["errorDetails"].size(), 3u);
}

// Each of the two refused sign-ups reuses only one value, in other letter case, and has a fresh
// one for the other field. The error therefore shows which of the two clashed, and that case does
// not make a name or an address different.
TEST_P(ServicesAccounts, TakenNamesAndAddressesAreRefused) {
    Register("Marco42", "marco@example.com", "margherita");
    ExpectError(Call("RegisterPlayFabUser",
                     {{"Username", "marco42"}, {"Email", "other@example.com"}, {"Password", "margherita"}}),
                400, "UsernameNotAvailable", 1009);
    ExpectError(Call("RegisterPlayFabUser",
                     {{"Username", "Luigi7"}, {"Email", "Marco@Example.com"}, {"Password", "margherita"}}),
                400, "EmailAddressNotAvailable", 1006);
    // With both required relaxed, an e-mail address alone makes an account.
    Reply emailOnly = Call(
        "RegisterPlayFabUser",
        {{"Email", "luigi@example.com"}, {"Password", "margherita"}, {"RequireBothUsernameAndEmail", false}});
    EXPECT_EQ(emailOnly.status, 200) << emailOnly.text;
    // The key must be absent, not present with an empty value.
    EXPECT_FALSE(emailOnly.body["data"].contains("Username"));
}

TEST_P(ServicesAccounts, PasswordsAreStoredOnlyAsArgon2idHashes) {
    Register("Marco42", "marco@example.com", "margherita");
    // The test opens the store itself from here on, so the server is stopped first and what is
    // read is what it left behind.
    server.Stop();
    std::string error;
    std::unique_ptr<Database> db = Database::Open(StoreLocation(), error);
    ASSERT_TRUE(db) << error;
    Lease c = db->Read();
    Query q = c.Prepare("SELECT password_hash FROM accounts");
    ASSERT_TRUE(q.Step());
    std::string hash = q.Text(0);
    // rfind with position 0 can match only at the very start, so this tests for a prefix. The
    // second check makes sure that the password itself is nowhere in the stored text.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("margherita"), std::string::npos);
}

// Leaving CreateAccount out must act like false. The refused calls come first, so NewlyCreated
// being true afterwards also proves that they created nothing.
TEST_P(ServicesAccounts, DeviceLoginNeedsAnAccountOrPermissionToCreateOne) {
    ExpectError(Call("LoginWithCustomID", {{"CustomId", "device-1"}}), 400, "AccountNotFound", 1001);
    ExpectError(Call("LoginWithCustomID", {{"CustomId", "device-1"}, {"CreateAccount", false}}), 400,
                "AccountNotFound", 1001);

    Reply created = Call("LoginWithCustomID", {{"CustomId", "device-1"}, {"CreateAccount", true}});
    ASSERT_EQ(created.status, 200) << created.text;
    EXPECT_EQ(created.body["data"]["NewlyCreated"], true);

    // No CreateAccount this time: once the account exists, the id alone is enough, and the same
    // PlayFabId comes back.
    Reply again = Call("LoginWithCustomID", {{"CustomId", "device-1"}});
    ASSERT_EQ(again.status, 200) << again.text;
    EXPECT_EQ(again.body["data"]["NewlyCreated"], false);
    EXPECT_EQ(again.body["data"]["PlayFabId"], created.body["data"]["PlayFabId"]);
}

// The game's log-in: a password log-in links a fresh device id, which logs in silently at the next start.
TEST_P(ServicesAccounts, LinkedDeviceIdLogsIntoTheSameAccount) {
    Register("Marco42", "marco@example.com", "margherita");
    Reply login = Call("LoginWithPlayFab", {{"Username", "Marco42"}, {"Password", "margherita"}});
    std::string ticket = login.body["data"]["SessionTicket"];
    // Linking acts on the account that the session ticket belongs to; the request body names only
    // the device.
    Reply link = Call("LinkCustomID", {{"CustomId", "phone-uuid"}, {"ForceLink", true}}, ticket);
    ASSERT_EQ(link.status, 200) << link.text;
    EXPECT_EQ(link.body["data"], json::object());

    // Sends neither name nor password. Asking for two kinds of information in one log-in must fill
    // both AccountInfo and PlayerProfile in the payload.
    Reply silent =
        Call("LoginWithCustomID",
             {{"CustomId", "phone-uuid"},
              {"InfoRequestParameters", {{"GetUserAccountInfo", true}, {"GetPlayerProfile", true}}}});
    ASSERT_EQ(silent.status, 200) << silent.text;
    EXPECT_EQ(silent.body["data"]["PlayFabId"], login.body["data"]["PlayFabId"]);
    const json& payload = silent.body["data"]["InfoResultPayload"];
    EXPECT_EQ(payload["AccountInfo"]["Username"], "Marco42");
    EXPECT_EQ(payload["AccountInfo"]["CustomIdInfo"]["CustomId"], "phone-uuid");
    EXPECT_EQ(payload["PlayerProfile"]["DisplayName"], "Marco42");
}

// `first` and `second` are the session tickets of two accounts. The id begins with the first one,
// created by its device log-in, and the second tries to take it.
TEST_P(ServicesAccounts, ClaimedDeviceIdMovesOnlyWithForceLink) {
    std::string first = DeviceLogin("shared-device");
    std::string second = Register("Luigi7", "luigi@example.com", "margherita");

    // Without ForceLink, or with it false, the id must stay where it is. The first account's own
    // link call below then still succeeds.
    ExpectError(Call("LinkCustomID", {{"CustomId", "shared-device"}}, second), 400,
                "LinkedIdentifierAlreadyClaimed", 1184);
    ExpectError(Call("LinkCustomID", {{"CustomId", "shared-device"}, {"ForceLink", false}}, second), 400,
                "LinkedIdentifierAlreadyClaimed", 1184);
    // Linking an id the account already holds is fine.
    EXPECT_EQ(Call("LinkCustomID", {{"CustomId", "shared-device"}}, first).status, 200);

    ASSERT_EQ(Call("LinkCustomID", {{"CustomId", "shared-device"}, {"ForceLink", true}}, second).status, 200);
    // The reply to the link call does not show who owns the id, so a log-in with the device checks
    // that it now opens the second account.
    Reply moved =
        Call("LoginWithCustomID", {{"CustomId", "shared-device"}, {"InfoRequestParameters", kAccountInfo}});
    ASSERT_EQ(moved.status, 200) << moved.text;
    EXPECT_EQ(moved.body["data"]["InfoResultPayload"]["AccountInfo"]["Username"], "Luigi7");
}

TEST_P(ServicesAccounts, DisplayNameUpdateIsValidatedAndKept) {
    std::string ticket = DeviceLogin("device-1");
    Reply tooShort = Call("UpdateUserTitleDisplayName", {{"DisplayName", "Al"}}, ticket);
    ExpectError(tooShort, 400, "InvalidParams", 1000);
    EXPECT_EQ(tooShort.body["errorDetails"]["DisplayName"][0],
              "Display name must be between 3 and 25 characters.");
    // Length counts characters, not bytes: 25 accented letters pass.
    std::string accented;
    // Each letter is two bytes in UTF-8, so the name is 50 bytes long but 25 characters, exactly
    // the upper limit. A check that counted bytes would refuse it.
    for (int i = 0; i < 25; ++i) accented += "\xC3\xA8";
    EXPECT_EQ(Call("UpdateUserTitleDisplayName", {{"DisplayName", accented}}, ticket).status, 200);

    Reply renamed = Call("UpdateUserTitleDisplayName", {{"DisplayName", "Pizzaiolo"}}, ticket);
    ASSERT_EQ(renamed.status, 200) << renamed.text;
    EXPECT_EQ(renamed.body["data"]["DisplayName"], "Pizzaiolo");
    // Reads the name back through a new log-in, which shows that it was stored and not merely
    // echoed in the reply above.
    Reply login =
        Call("LoginWithCustomID", {{"CustomId", "device-1"}, {"InfoRequestParameters", kAccountInfo}});
    EXPECT_EQ(login.body["data"]["InfoResultPayload"]["AccountInfo"]["TitleInfo"]["DisplayName"],
              "Pizzaiolo");
}

TEST_P(ServicesAccounts, UserDataAndContactEmailAreAccepted) {
    std::string ticket = DeviceLogin("device-1");
    Reply first = Call("UpdateUserData", {{"Data", {{"SignUpDevice", "Android desktop"}}}}, ticket);
    ASSERT_EQ(first.status, 200) << first.text;
    // Writes the same key again and removes a key that was never set, which must not be an error.
    Reply second = Call("UpdateUserData",
                        {{"Data", {{"SignUpDevice", "Android store"}}}, {"KeysToRemove", {"Old"}}}, ticket);
    ASSERT_EQ(second.status, 200) << second.text;
    // Only growth is required of the version, not a step of exactly one.
    EXPECT_GT(second.body["data"]["DataVersion"].get<int>(), first.body["data"]["DataVersion"].get<int>());

    // Data values must be strings, so the number 3 is refused. The problem is filed under Data,
    // the request field, not under the key Level inside it.
    Reply badValue = Call("UpdateUserData", {{"Data", {{"Level", 3}}}}, ticket);
    ExpectError(badValue, 400, "InvalidParams", 1000);
    EXPECT_TRUE(badValue.body["errorDetails"].contains("Data"));

    EXPECT_EQ(Call("AddOrUpdateContactEmail", {{"EmailAddress", "news@example.com"}}, ticket).status, 200);
    Reply badEmail = Call("AddOrUpdateContactEmail", {{"EmailAddress", "news"}}, ticket);
    ExpectError(badEmail, 400, "InvalidParams", 1000);
    EXPECT_EQ(badEmail.body["errorDetails"]["EmailAddress"][0], "Email address is not valid.");
}

// Asks once for a known address and once for an unknown one, then reads the outbox directly. This
// test sets no relay, so the mail is expected to stay there.
TEST_P(ServicesAccounts, RecoveryMailGoesToTheOutbox) {
    Register("Marco42", "marco@example.com", "margherita");
    Reply sent = Call("SendAccountRecoveryEmail", {{"Email", "marco@example.com"}, {"TitleId", "PIZZA"}});
    ASSERT_EQ(sent.status, 200) << sent.text;
    ExpectError(Call("SendAccountRecoveryEmail", {{"Email", "nobody@example.com"}, {"TitleId", "PIZZA"}}),
                400, "AccountNotFound", 1001);

    server.Stop();
    std::string error;
    std::unique_ptr<Database> db = Database::Open(StoreLocation(), error);
    ASSERT_TRUE(db) << error;
    Lease c = db->Read();
    Query q = c.Prepare("SELECT recipient, body FROM outbox");
    ASSERT_TRUE(q.Step());
    EXPECT_EQ(q.Text(0), "marco@example.com");
    // The mail must name the account, since the request gave only the address.
    EXPECT_NE(q.Text(1).find("Marco42"), std::string::npos);
    EXPECT_FALSE(q.Step());  // the unknown address wrote nothing
}

// A device id logs its account in as a password would: the store keeps only its digest, and an id kept in the
// clear by an earlier version becomes one the first time it logs in.
TEST_P(ServicesAccounts, DeviceIdsAreStoredAsDigests) {
    DeviceLogin("phone-secret");
    server.Stop();
    std::string error;
    {
        // The inner block ends before the restart, so the query, the lease and the database are
        // all released before the server opens the store again.
        std::unique_ptr<Database> db = Database::Open(StoreLocation(), error);
        ASSERT_TRUE(db) << error;
        // A write lease, because the same block also inserts the rows of an old-style device.
        Lease c = db->Write();
        Query all = c.Prepare("SELECT custom_id FROM custom_ids");
        ASSERT_TRUE(all.Step());
        EXPECT_EQ(all.Text(0).find("phone-secret"), std::string::npos);
        // The "id:" prefix marks a stored digest; the last query of this test relies on it to tell
        // digests from ids in the clear.
        EXPECT_EQ(all.Text(0).rfind("id:", 0), 0u) << all.Text(0);
        // RETURNING hands back the key of the new row, which the device row below needs as its
        // account_id.
        Query account = c.Prepare("INSERT INTO accounts (playfab_id, created_at) VALUES (?, ?) RETURNING id");
        account.BindAll(std::string("0123456789ABCDEF"), std::int64_t{1});
        ASSERT_TRUE(account.Step());
        std::int64_t id = account.Int(0);
        account.Run();
        // Written without the "id:" prefix, this is the kind of row that the first log-in has to
        // convert.
        c.Prepare("INSERT INTO custom_ids (custom_id, account_id, linked_at) VALUES (?, ?, ?)")
            .BindAll(std::string("old-phone"), id, std::int64_t{1})
            .Run();
    }
    // The configuration stays as it was; the restart only brings the server back on the store just
    // edited.
    Restart([](ServicesConfig&) {});
    Reply old = Call("LoginWithCustomID", {{"CustomId", "old-phone"}, {"InfoRequestParameters", kAccountInfo}});
    ASSERT_EQ(old.status, 200) << old.text;
    EXPECT_EQ(old.body["data"]["PlayFabId"], "0123456789ABCDEF");
    // The reply still shows the id as the caller sent it, although the store is to keep only the
    // digest.
    EXPECT_EQ(old.body["data"]["InfoResultPayload"]["AccountInfo"]["CustomIdInfo"]["CustomId"], "old-phone");
    // The first log-in should have replaced the stored id, so this one has to find the account
    // through the digest.
    EXPECT_EQ(Call("LoginWithCustomID", {{"CustomId", "old-phone"}}).body["data"]["PlayFabId"], "0123456789ABCDEF");
    server.Stop();
    std::unique_ptr<Database> db = Database::Open(StoreLocation(), error);
    ASSERT_TRUE(db) << error;
    Lease c = db->Read();
    // Counts ids still in the clear. Just before the restart old-phone was one, so an unconverted
    // row would give 1 here instead of 0.
    Query plain = c.Prepare("SELECT COUNT(*) FROM custom_ids WHERE custom_id NOT LIKE 'id:%'");
    ASSERT_TRUE(plain.Step());
    EXPECT_EQ(plain.Int(0), 0);
}

// A loopback TCP socket on a port of the kernel's choosing, held for the object's life so that no other
// program on the machine can take the port meanwhile. Unless it listens, a connection to it is refused.
class HeldPort {
  public:
    // sin_port stays 0, which lets the kernel choose the port. Any early return leaves port_ at 0
    // as the sign of failure, while the destructor still closes the descriptor. Close-on-exec
    // keeps the socket out of programs started later unless it is handed over on purpose.
    explicit HeldPort(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        if (listening && listen(fd_, 16) != 0) return;
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~HeldPort() { Close(); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }  // 0 when the socket could not be set up
    void Close() {
        if (fd_ >= 0) close(fd_);
        // Forgetting the number makes a second Close do nothing; otherwise the destructor could
        // close an unrelated descriptor that had since been given the same number.
        fd_ = -1;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Whether an SMTP server greets on the port within `wait`.
bool Greets(int port, std::chrono::milliseconds wait) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    bool greeted = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        pollfd p{fd, POLLIN, 0};
        // One byte more than is read, so the text always ends in a zero. Fewer than three bytes, a
        // timeout or a closed connection all count as no greeting.
        char banner[4] = {};
        greeted = poll(&p, 1, static_cast<int>(wait.count())) > 0 && recv(fd, banner, 3, 0) == 3 &&
                  std::string(banner) == "220";
    }
    close(fd);
    return greeted;
}

// A mail sink on loopback: Debian's aiosmtpd keeping what it receives in a maildir. It serves on a socket this
// process bound and hands down, so the port it is reached on is certainly its own.
class SmtpSink {
  public:
    // Starts the sink and returns once it greets, or gives up after 60 seconds. When Python is
    // missing, no socket could be set up or the child exits early, running_ stays false and the
    // caller is expected to check Running.
    explicit SmtpSink(const std::filesystem::path& maildir) : maildir_(maildir) {
        HeldPort listener(true);
        if (access("/usr/bin/python3", X_OK) != 0 || listener.port() == 0) return;
        // The script takes its listening socket from descriptor 3 and the maildir from its first
        // argument, so both must match what the child sets up before execl.
        static const char* const kServe =
            "import asyncio, socket, sys\n"
            "from aiosmtpd.handlers import Mailbox\n"
            "from aiosmtpd.smtp import SMTP\n"
            "loop = asyncio.new_event_loop()\n"
            "handler = Mailbox(sys.argv[1])\n"
            "loop.run_until_complete(loop.create_server(lambda: SMTP(handler), sock=socket.socket(fileno=3)))\n"
            "loop.run_forever()\n";
        pid_ = fork();
        if (pid_ == 0) {
            // The copy at 3 is kept across exec (dup2 clears close-on-exec, unless the socket is 3 already).
            if (listener.fd() == 3)
                fcntl(3, F_SETFD, 0);
            else
                dup2(listener.fd(), 3);
            execl("/usr/bin/python3", "python3", "-c", kServe, maildir.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        port_ = listener.port();
        // With this copy closed, the socket lives only as long as the sink does. If the sink dies,
        // connections are refused instead of waiting in a queue that nobody serves.
        listener.Close();  // the sink holds it now
        // Python and its modules may take a while to load on a busy machine.
        for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             pid_ > 0 && std::chrono::steady_clock::now() < deadline;) {
            if (Greets(port_, std::chrono::milliseconds(500))) {
                running_ = true;
                return;
            }
            int status = 0;
            // Notices a child that has already exited, for instance because aiosmtpd cannot be
            // imported. Setting pid_ to -1 ends the loop early and keeps the destructor from
            // signalling a process that is gone.
            if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
        }
    }
    ~SmtpSink() {
        // This guard is essential: kill with -1 would signal every process this user may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        // Waits for the child so that no zombie process is left behind.
        waitpid(pid_, nullptr, 0);
    }
    bool Running() const { return running_; }
    int Port() const { return port_; }
    // Reads the "new" folder, where a maildir keeps delivered messages. A missing folder gives an
    // empty list, and the order is that of the directory, not of arrival.
    std::vector<std::string> Mails() const {
        std::vector<std::string> mails;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(maildir_ / "new", ignored)) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            mails.push_back(text.str());
        }
        return mails;
    }

  private:
    int port_ = 0;
    std::filesystem::path maildir_;
    pid_t pid_ = -1;
    bool running_ = false;
};

// Opens the store itself, so callers stop the server first. Returns -1 when the store cannot be
// opened or read, which keeps a failure distinct from an empty outbox.
std::int64_t OutboxRows(const std::string& location) {
    std::string error;
    std::unique_ptr<Database> db = Database::Open(location, error);
    if (!db) return -1;
    Lease c = db->Read();
    Query q = c.Prepare("SELECT COUNT(*) FROM outbox");
    return q.Step() ? q.Int(0) : -1;
}

// With a relay set, a recovery mail goes out through it and nothing of it stays behind; a relay that does not
// answer leaves the mail in the outbox. A new mail replaces the waiting one, whose code no longer works.
TEST_P(ServicesAccounts, RecoveryMailGoesOutThroughTheRelay) {
    SmtpSink sink(folder / "maildir");
    if (!sink.Running()) GTEST_SKIP() << "python3-aiosmtpd is not installed here";
    Restart([&](ServicesConfig& c) {
        c.smtpHost = "127.0.0.1";
        c.smtpPort = sink.Port();
        c.mailFrom = "support@pizzeria.test";
    });
    Register("Marco42", "marco@example.com", "margherita");
    ASSERT_EQ(Call("SendAccountRecoveryEmail", {{"Email", "marco@example.com"}, {"TitleId", "PIZZA"}}).status, 200);
    // Read straight after the reply with no waiting, so the mail must have been handed to the
    // relay before the call returns.
    std::vector<std::string> mails = sink.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: marco@example.com"), std::string::npos) << mails[0];
    EXPECT_NE(mails[0].find("From: support@pizzeria.test"), std::string::npos) << mails[0];
    // The code must be there as eight digits; its value differs from run to run, so only the form
    // is checked.
    EXPECT_TRUE(std::regex_search(mails[0], std::regex("recovery code is [0-9]{8}"))) << mails[0];
    server.Stop();
    EXPECT_EQ(OutboxRows(StoreLocation()), 0);

    HeldPort shut(false);  // bound and not listening: a relay that refuses every connection
    ASSERT_NE(shut.port(), 0);
    Restart([&](ServicesConfig& c) {
        c.smtpHost = "127.0.0.1";
        c.smtpPort = shut.port();
    });
    // The account from the first half is still in the store. All three calls must succeed although
    // the relay refuses the connection, and since each new mail replaces the one before, one row
    // remains and not three.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(Call("SendAccountRecoveryEmail", {{"Email", "marco@example.com"}, {"TitleId", "PIZZA"}}).status,
                  200);
    server.Stop();
    EXPECT_EQ(OutboxRows(StoreLocation()), 1);
}

// TEST_P only defines tests that take a parameter; this line supplies the values, and without it
// none of the tests above would run.
PIZZERIA_SERVICES_ON_BOTH_STORES(ServicesAccounts);

}  // namespace
}  // namespace pizzeria_services::testing
