// Remote configuration paths and web-form posts, with the admin commands that feed and read them.
#include <sstream>

#include "admin_cli.h"
#include "services_fixture.h"

namespace pizzeria_services::testing {
namespace {

// Runs admin commands inside the test process on the store the server is using, so a change made
// by a command can be checked over HTTP without a restart, and posted data can be read back
// through a command.
class ServicesFormsConfig : public ServicesTest {
  protected:
    // Runs one admin command against the running server's database; returns what it printed.
    std::string Admin(std::vector<std::string> args, int expectedStatus = 0, const std::string& input = "") {
        // The list is taken by value because the store option is put in front of it; tests pass
        // just the command and its own options.
        args.insert(args.begin(), {"--db", config.databasePath});
        std::istringstream in(input);
        std::ostringstream out, err;
        // The callback runs when the arguments ask for a server. Its 99 differs from the statuses
        // 0, 1 and 2 that the tests expect of other commands.
        AdminCli cli(in, out, err, [](const ServicesConfig&) { return 99; });
        EXPECT_EQ(cli.Run(args), expectedStatus) << err.str();
        // Both streams are joined, so a test that compares the whole result also shows that
        // nothing went to the error stream.
        return out.str() + err.str();
    }
};

TEST_P(ServicesFormsConfig, RemoteConfigDefaultsUntilTheAdminSetsIt) {
    Reply ads = Get("/RemoteConfig/Tovarro/adsEach");
    EXPECT_EQ(ads.status, 200);
    // Compares the raw text, since the body is a bare number: "200.0" or a quoted value would
    // fail.
    EXPECT_EQ(ads.text, "200");
    Reply message = Get("/RemoteConfig/Tovarro/androidMessage");
    EXPECT_EQ(message.status, 200);
    EXPECT_EQ(message.body, json::parse(R"({"Version":-1,"message":{}})"));

    // The server keeps running, so the reads below show that it picks up the new values from the
    // store.
    Admin({"set-ads-interval", "150.5"});
    Admin(
        {"set-message", "--version", "3", "--text", "English=New floors!", "--text", "Italian=Nuovi piani!"});
    EXPECT_EQ(Get("/RemoteConfig/Tovarro/adsEach").text, "150.5");
    EXPECT_EQ(Get("/RemoteConfig/Tovarro/androidMessage").body,
              json::parse(R"({"Version":3,"message":{"English":"New floors!","Italian":"Nuovi piani!"}})"));

    std::filesystem::path file = folder / "message.json";
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // command opens it.
    std::ofstream(file) << R"({"Version":4,"message":{"English":"Hello","French":"Bonjour"}})";
    Admin({"set-message", "--file", file.string()});
    Reply fromFile = Get("/RemoteConfig/Tovarro/androidMessage");
    EXPECT_EQ(fromFile.body["Version"], 4);
    EXPECT_EQ(fromFile.body["message"]["French"], "Bonjour");

    // Values the game could not read are refused and leave the stored ones alone.
    for (const char* bad : {"0", "-5", "abc", "12s", ""}) Admin({"set-ads-interval", bad}, 2);
    // Opening the file again empties it first. The version is now a string where a number is
    // needed, which is enough to refuse the file.
    std::ofstream(file) << R"({"Version":"5","message":{}})";
    Admin({"set-message", "--file", file.string()}, 2);
    Admin({"set-message", "--text", "English=no version"}, 2);
    // The last accepted values still stand: 150.5 from the command and version 4 from the file.
    EXPECT_EQ(Get("/RemoteConfig/Tovarro/adsEach").text, "150.5");
    EXPECT_EQ(Get("/RemoteConfig/Tovarro/androidMessage").body["Version"], 4);
}

TEST_P(ServicesFormsConfig, FormPostsAreStoredInOrderAndExportedAsCsv) {
    // The play-time report, fields deliberately not in name order.
    httplib::MultipartFormDataItems playtime = {
        {"entry.627325435", "2.03", "", ""},
        {"entry.129578141", "0b9e8f4c-0000-4000-8000-000000000000", "", ""},
        {"entry.1467784397", "Android", "", ""},
        {"entry.1004368809", "Italian", "", ""},
    };
    auto posted = client->Post("/forms/playtime", playtime);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200);

    // The first value holds a comma, quotes and a line break, the characters that force quoting in
    // CSV.
    httplib::MultipartFormDataItems feedback = {
        {"entry.1785138206", "Great game, but \"more\" cheese,\nplease", "", ""},
        {"entry.1650682159", "Android", "", ""},
        {"entry.824427488", "id-1", "", ""},
        {"entry.email", "marco@example.com", "", ""},  // the optional e-mail, when the player gave one
    };
    ASSERT_EQ(client->Post("/forms/feedback", feedback)->status, 200);
    // This form is sent URL-encoded where the two above are multipart, so both encodings are
    // covered; %40 must be stored as @.
    ASSERT_EQ(Post("/forms/newsletter", "entry.1779638590=marco%40example.com&entry.1648702734=Subscribe",
                   "application/x-www-form-urlencoded")
                  .status,
              200);

    std::string csv = Admin({"export-forms", "playtime"});
    std::istringstream lines(csv);
    std::string header, row, extra;
    // `getline` removes the line feed but leaves the carriage return, hence the \r at the end of
    // the expected lines.
    std::getline(lines, header);
    std::getline(lines, row);
    // The columns follow the order of posting: 627325435 stands before 129578141, which sorting by
    // name would turn round.
    EXPECT_EQ(header, "id,form,received,entry.627325435,entry.129578141,entry.1467784397,entry.1004368809\r");
    // The id and the time of receipt are not known beforehand, so parts of the row are searched
    // for instead of comparing it whole.
    EXPECT_NE(row.find(",playtime,"), std::string::npos);
    EXPECT_NE(row.find(",2.03,0b9e8f4c-0000-4000-8000-000000000000,Android,Italian\r"), std::string::npos)
        << row;
    // One row and no more: the feedback and newsletter posts must not appear in this form's
    // export.
    EXPECT_FALSE(std::getline(lines, extra));

    std::string feedbackCsv = Admin({"export-forms", "feedback"});
    EXPECT_NE(feedbackCsv.find(",entry.824427488,entry.email\r\n"), std::string::npos) << feedbackCsv;
    // The cell is wrapped in quotes, each inner quote is doubled and the line break stays as it
    // is, so this record covers two lines of text. Plain cells such as Android stay bare.
    EXPECT_NE(feedbackCsv.find(",\"Great game, but \"\"more\"\" cheese,\nplease\",Android,id-1,marco@example.com\r\n"),
              std::string::npos)
        << feedbackCsv;
    // Without a form name the export covers the other forms too.
    EXPECT_NE(Admin({"export-forms"}).find("marco@example.com,Subscribe"), std::string::npos);

    std::filesystem::path out = folder / "forms.csv";
    Admin({"export-forms", "newsletter", "--out", out.string()});
    std::ifstream saved(out);
    std::getline(saved, header);
    EXPECT_EQ(header, "id,form,received,entry.1779638590,entry.1648702734\r");
}

// Free text that a spreadsheet would run as a formula is exported as plain text.
TEST_P(ServicesFormsConfig, FormulaCellsAreExportedAsText) {
    // `typed` is what the player sends and `cell` the exact CSV text expected for it. An
    // apostrophe in front makes a spreadsheet take the cell as text; leading blanks, tabs and line
    // breaks do not hide a formula sign, while 2.50 and a=b stay as they are.
    struct Case {
        const char* typed;
        const char* cell;
    } cases[] = {
        {"=HYPERLINK(\"http://x.example\",\"win\")", "\"'=HYPERLINK(\"\"http://x.example\"\",\"\"win\"\")\""},
        {"+1+1", "\"'+1+1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\t=1", "\"'\t=1\""},
        {" =1+1", "\"' =1+1\""},
        {"\n=1+1", "\"'\n=1+1\""},
        {"  @A1", "\"'  @A1\""},
        {"2.50", "2.50"},
        {"a=b", "a=b"},
    };
    for (const Case& c : cases) {
        // The post has a single field, so its cell is the last on the row and ends with the line
        // break searched for below.
        httplib::MultipartFormDataItems post = {{"entry.1785138206", c.typed, "", ""}};
        auto sent = client->Post("/forms/feedback", post);
        ASSERT_TRUE(sent);
        ASSERT_EQ(sent->status, 200);
    }
    std::string csv = Admin({"export-forms", "feedback"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The comma before and the line break after pin down the whole cell: for +1+1 the text
        // sought is ,"'+1+1" and then the line end, so a cell without the apostrophe would not
        // match.
        EXPECT_NE(csv.find(std::string(",") + c.cell + "\r\n"), std::string::npos) << csv;
    }
    // A field name is client text too: one the form does not take is refused, and the reason given.
    httplib::MultipartFormDataItems named = {{"=cmd", "x", "", ""}};
    auto refused = client->Post("/forms/playtime", named);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    // The body is JSON, where quotes inside a string are escaped, so the search text has to
    // contain the backslashes as well.
    EXPECT_NE(refused->body.find("The form playtime takes no field named \\\"=cmd\\\"."), std::string::npos)
        << refused->body;
    // The accepted field beside the unknown one does not rescue the post.
    ExpectError(Post("/forms/newsletter", "entry.1779638590=a%40example.com&entry.9=x", "application/x-www-form-urlencoded"),
                400, "InvalidParams", 1000);
    // With no stored post there are no field columns, just the three fixed ones.
    EXPECT_EQ(Admin({"export-forms", "playtime"}), "id,form,received\r\n");
}

TEST_P(ServicesFormsConfig, UnknownFormsAndFileUploadsAreRefused) {
    httplib::MultipartFormDataItems text = {{"entry.1", "x", "", ""}};
    auto unknown = client->Post("/forms/guestbook", text);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
    // The file name is what makes this part an upload; the parts above leave it empty.
    httplib::MultipartFormDataItems upload = {{"entry.1", "x", "photo.png", "image/png"}};
    auto file = client->Post("/forms/feedback", upload);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 400);
    // An empty body has no fields, and a post without fields is refused too.
    ExpectError(Post("/forms/feedback", "", "application/x-www-form-urlencoded"), 400, "InvalidParams", 1000);
    std::string csv = Admin({"export-forms"});
    EXPECT_EQ(csv, "id,form,received\r\n");  // nothing was stored
}

TEST_P(ServicesFormsConfig, AdminListsAccountsAndTheOutbox) {
    Register("Marco42", "marco@example.com", "margherita");
    DeviceLogin("device-1");
    ASSERT_EQ(Call("SendAccountRecoveryEmail", {{"Email", "marco@example.com"}, {"TitleId", "PIZZA"}}).status,
              200);

    std::string accounts = Admin({"list-accounts"});
    // `rfind` with position 0 can match at the start only, so this checks how the output begins.
    EXPECT_EQ(accounts.rfind("PlayFabId\tUsername\tEmail\tDisplayName", 0), 0u);
    EXPECT_NE(accounts.find("\tMarco42\tmarco@example.com\tMarco42\t"), std::string::npos) << accounts;
    // Three lines: the headings, the registered account and the device account.
    EXPECT_EQ(std::count(accounts.begin(), accounts.end(), '\n'), 3);
    // An encoded Argon2 hash names its algorithm, so this word would show up if password hashes
    // were listed.
    EXPECT_EQ(accounts.find("argon2"), std::string::npos);

    std::string outbox = Admin({"show-outbox"});
    EXPECT_NE(outbox.find("To: marco@example.com"), std::string::npos) << outbox;
    EXPECT_NE(outbox.find("recovery code"), std::string::npos);

    EXPECT_NE(Admin({"--help"}).find("set-ads-interval"), std::string::npos);
    Admin({"launch-rockets"}, 2);
    Admin({"--port", "http"}, 2);
    // Port 0 is accepted where "http" is not. The 99 comes from the callback, so the arguments got
    // as far as starting a server, and nothing was printed on the way.
    EXPECT_EQ(Admin({"--port", "0", "serve"}, 99), "");
}

// The whole recovery: the mailed code sets a new password once, and the old password and sessions stop
// working.
TEST_P(ServicesFormsConfig, RecoveryCodeFromTheOutboxResetsThePassword) {
    // Kept to show at the end that the reset also ends sessions opened before it.
    std::string oldTicket = Register("Marco42", "marco@example.com", "margherita");
    ASSERT_EQ(Call("SendAccountRecoveryEmail", {{"Email", "marco@example.com"}, {"TitleId", "PIZZA"}}).status,
              200);
    std::string outbox = Admin({"show-outbox"});
    std::size_t at = outbox.find("recovery code is ");
    ASSERT_NE(at, std::string::npos) << outbox;
    // "recovery code is " is 17 characters long, and the code is the 8 characters after it.
    std::string code = outbox.substr(at + 17, 8);

    // The new password is read from the command's input. Status 1 means the code was not accepted,
    // 2 that the password was not.
    Admin({"reset-password", "00000000"}, 1, "quattro-formaggi\n");
    // Must come before the successful reset: a password that is too short may not use up the code,
    // which the next line still needs.
    Admin({"reset-password", code}, 2, "short\n");
    EXPECT_EQ(Admin({"reset-password", code}, 0, "quattro-formaggi\n"), "password changed\n");
    Admin({"reset-password", code}, 1, "another-password\n");  // spent

    ExpectError(Call("LoginWithPlayFab", {{"Username", "Marco42"}, {"Password", "margherita"}}), 400,
                "InvalidUsernameOrPassword", 1003);
    EXPECT_EQ(Call("LoginWithPlayFab", {{"Username", "Marco42"}, {"Password", "quattro-formaggi"}}).status,
              200);
    ExpectError(Call("UpdateUserTitleDisplayName", {{"DisplayName", "Marco"}}, oldTicket), 401,
                "InvalidSessionTicket", 1100);
}

TEST_P(ServicesFormsConfig, SeededPlayersFillTheLeaderboard) {
    EXPECT_EQ(Admin({"seed-players", "120", "--statistic", "Money"}), "added 120 players to Money\n");
    // Without a statistic to fill, the command is refused.
    Admin({"seed-players", "5"}, 2);
    std::string ticket = DeviceLogin("device-1");
    Reply board = Call("GetLeaderboard",
                       {{"StatisticName", "Money"}, {"StartPosition", 0}, {"MaxResultsCount", 100}}, ticket);
    ASSERT_EQ(board.status, 200) << board.text;
    const json& rows = board.body["data"]["Leaderboard"];
    // The board has at least 120 players, so the answer is cut at the 100 asked for.
    ASSERT_EQ(rows.size(), 100u);
    // Scores may be equal but must not rise from one row to the next.
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i - 1]["StatValue"], rows[i]["StatValue"]);
}

PIZZERIA_SERVICES_ON_BOTH_STORES(ServicesFormsConfig);

}  // namespace
}  // namespace pizzeria_services::testing
