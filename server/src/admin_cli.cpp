/*
 * Turns a command line into either a running server or one administrative action on the database.
 * Run has Parse fill an Options value, then answers help, passes the configuration to the serve
 * callback, or opens the database and goes through the commands one by one. Parse checks the form
 * and range of flags, while each command checks its own arguments and leaves the meaning of stored
 * values to the stores. The exit status is 0 for success, 2 for wrong usage or a refused value,
 * and 1 when the work itself failed; serving returns the callback's own status.
 */
#include "admin_cli.h"

#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "account_store.h"
#include "database.h"
#include "form_store.h"
#include "password_hasher.h"
#include "player_seed.h"
#include "remote_config_store.h"
#include "request_fields.h"
#include "secure_random.h"

namespace pizzeria_services {

namespace {

// One set of options for all commands: Parse accepts any known flag with any command, and a
// command ignores those it does not read. `config` also matters outside serve, since the other
// commands take the database location from it.
struct Options {
    ServicesConfig config;
    std::string command;
    std::vector<std::string> positional;
    // Optional, so that set-message can tell a missing --version from any number that was given.
    std::optional<int> version;
    std::map<std::string, std::string> texts;
    std::string file;
    std::string out;
    std::size_t limit = 100;
    std::string statistic;
    bool help = false;
};

// Both limits are inclusive. `value` may have been overwritten even when the result is false, so
// callers must test the result first.
bool ParseNumber(const std::string& text, long long min, long long max, long long& value) {
    try {
        std::size_t used = 0;
        value = std::stoll(text, &used);
        // stoll stops at the first character it cannot use: "80x" gives 80 with `used` at 2 of 3
        // characters and is refused here. Empty text and numbers too large for long long throw
        // instead and end in the handler.
        return used == text.size() && value >= min && value <= max;
    } catch (const std::exception&) {
        return false;
    }
}

// An origin as a browser sends it: http or https, a host of letters, digits, dots and hyphens (or a bracketed
// IPv6 address), an optional port, nothing else.
bool IsOrigin(const std::string& text) {
    std::string rest;
    // The comparison is exact, so a scheme in capitals is refused.
    if (text.rfind("https://", 0) == 0) rest = text.substr(8);
    else if (text.rfind("http://", 0) == 0) rest = text.substr(7);
    else return false;
    if (rest.empty() || rest.size() > 255) return false;
    // From here on portAt is the index just past the host, where either the text ends or a colon
    // must stand.
    std::size_t portAt = rest.size();
    if (rest[0] == '[') {
        const std::size_t close = rest.find(']');
        // At least two characters must stand between the brackets: "[::]" has its closing bracket
        // at 3 and passes, "[:]" has it at 2 and fails. Only the kind of characters is checked
        // after that, not whether they form a valid address.
        if (close == std::string::npos || close < 3) return false;
        for (std::size_t i = 1; i < close; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(rest[i])) && rest[i] != ':' && rest[i] != '.') return false;
        portAt = close + 1;
    } else {
        portAt = rest.find(':');
        if (portAt == std::string::npos) portAt = rest.size();
        if (portAt == 0) return false;
        for (std::size_t i = 0; i < portAt; ++i) {
            // The character functions are undefined for negative values, which a plain char can
            // hold for bytes above 127.
            const auto c = static_cast<unsigned char>(rest[i]);
            if (!std::isalnum(c) && c != '.' && c != '-') return false;
        }
    }
    if (portAt == rest.size()) return true;
    // For "localhost:8080" portAt is 9 and the size 14, which leaves 14 - 9 - 1 = 4 port
    // characters. A bare trailing colon is refused, and so is anything but a colon after a closing
    // bracket. A path fails as well, since a slash is neither a host character nor a digit.
    if (rest[portAt] != ':' || portAt + 1 == rest.size() || rest.size() - portAt - 1 > 5) return false;
    // ParseNumber alone would let a sign through, as in ":+80", so every character has to be a
    // digit first.
    for (std::size_t i = portAt + 1; i < rest.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
    long long port = 0;
    // Five digits can still be too large: 70000 is refused here.
    return ParseNumber(rest.substr(portAt + 1), 1, 65535, port);
}

// Fills `options`; false with `error` set on a bad flag.
bool Parse(const std::vector<std::string>& args, Options& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as it stands, even if it begins with a hyphen, which is what
        // lets "--version -1" work. Moving i forward keeps the loop from reading the value again
        // as a flag.
        auto value = [&](std::string& target) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            target = args[++i];
            return true;
        };
        // Adds a range check to `value`. `arg` still refers to the flag after i has moved on, so
        // the message names the flag and not its value.
        auto number = [&](long long min, long long max, long long& target) {
            std::string text;
            if (!value(text)) return false;
            if (!ParseNumber(text, min, max, target)) {
                error = arg + " takes a number from " + std::to_string(min) + " to " + std::to_string(max);
                return false;
            }
            return true;
        };
        long long n = 0;
        std::string text;
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad flag later on the line still gives an error
            // instead of the help text.
            options.help = true;
        } else if (arg == "--db") {
            if (!value(options.config.databasePath)) return false;
        } else if (arg == "--bind") {
            if (!value(options.config.bindAddress)) return false;
        } else if (arg == "--port") {
            if (!number(0, 65535, n)) return false;
            options.config.port = static_cast<int>(n);
        } else if (arg == "--title-id") {
            if (!value(options.config.titleId)) return false;
        } else if (arg == "--max-body") {
            // The range runs from 1 KiB to 64 MiB, that is 67108864 bytes.
            if (!number(1024, 64LL * 1024 * 1024, n)) return false;
            options.config.maxBodyBytes = static_cast<std::size_t>(n);
        } else if (arg == "--threads") {
            if (!number(0, 1024, n)) return false;
            options.config.threadCount = static_cast<std::size_t>(n);
        } else if (arg == "--hash-threads") {
            if (!number(0, 256, n)) return false;
            options.config.hashThreads = static_cast<std::size_t>(n);
        } else if (arg == "--idle-timeout" || arg == "--header-timeout" || arg == "--body-timeout") {
            if (!number(1, 3600, n)) return false;
            // The flags count in seconds and the configuration in milliseconds, so 5 becomes 5000.
            std::chrono::milliseconds limit(n * 1000);
            if (arg == "--idle-timeout") options.config.idleTimeout = limit;
            if (arg == "--header-timeout") options.config.headerTimeout = limit;
            if (arg == "--body-timeout") options.config.bodyTimeout = limit;
        } else if (arg == "--min-request-rate") {
            if (!number(1, 1LL << 30, n)) return false;
            options.config.minRequestBytesPerSecond = static_cast<std::size_t>(n);
        } else if (arg == "--max-connections-per-address") {
            if (!number(1, 100000, n)) return false;
            options.config.maxConnectionsPerAddress = static_cast<std::size_t>(n);
        } else if (arg == "--smtp-host") {
            if (!value(options.config.smtpHost)) return false;
        } else if (arg == "--smtp-port") {
            if (!number(1, 65535, n)) return false;
            options.config.smtpPort = static_cast<int>(n);
        } else if (arg == "--smtp-starttls") {
            options.config.smtpStartTls = true;
        } else if (arg == "--smtp-credentials") {
            if (!value(options.config.smtpCredentialsFile)) return false;
        } else if (arg == "--mail-from") {
            if (!value(options.config.mailFrom)) return false;
        } else if (arg == "--trusted-proxy") {
            if (!value(text)) return false;
            options.config.trustedProxies.push_back(text);
        } else if (arg == "--allow-origin") {
            if (!value(text)) return false;
            // Checked at start-up, so that a mistyped origin, such as one with a trailing slash,
            // is reported rather than stored.
            if (!IsOrigin(text)) {
                error = "--allow-origin takes an origin such as https://play.example.com (a scheme, a host and "
                        "an optional port, nothing after them), not '" + text + "'";
                return false;
            }
            options.config.allowedOrigins.push_back(text);
        } else if (arg == "--version") {
            // The upper limit is the largest 32-bit int, so the cast below loses nothing.
            if (!number(-1, 2147483647LL, n)) return false;
            options.version = static_cast<int>(n);
        } else if (arg == "--text") {
            if (!value(text)) return false;
            // Only the first equals sign splits: "English=a=b" stores "a=b" under English. An
            // empty language is refused, an empty text is not, and a repeated language keeps the
            // last text.
            std::size_t eq = text.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--text takes LANGUAGE=TEXT, such as English=Hello";
                return false;
            }
            options.texts[text.substr(0, eq)] = text.substr(eq + 1);
        } else if (arg == "--file") {
            if (!value(options.file)) return false;
        } else if (arg == "--out") {
            if (!value(options.out)) return false;
        } else if (arg == "--statistic") {
            if (!value(options.statistic)) return false;
        } else if (arg == "--limit") {
            if (!number(1, 1000000, n)) return false;
            options.limit = static_cast<std::size_t>(n);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.positional.push_back(arg);
        }
    }
    // Tested after the loop, so the two flags can come in either order.
    if (!options.config.smtpCredentialsFile.empty() && !options.config.smtpStartTls) {
        error = "--smtp-credentials needs --smtp-starttls: the password never crosses the network in the clear";
        return false;
    }
    return true;
}

// The usage text spells this number out, so both have to be changed together.
constexpr int kDefaultPort = 8470;

// The dash fills an empty column in the tab-separated account list, so that each row keeps its six
// fields visible.
std::string Or(const std::optional<std::string>& text) {
    return text.value_or("-");
}

}  // namespace

std::string AdminCli::Usage() {
    // A raw string printed as it stands. The defaults in it are plain text and do not follow the
    // configuration when that changes.
    return R"(Usage: pizzeria-services [options] [command]

Runs the Pizzeria services server (accounts, leaderboard, remote configuration, web forms), or, with a
command, changes or reads its database.

Server options:
  --db LOCATION       SQLite database file (default pizzeria-services.db), or a PostgreSQL address such
                      as postgresql://services@db.internal/pizzeria (see the PG* environment variables
                      of libpq for the password)
  --bind ADDRESS      address to listen on (default 127.0.0.1)
  --port N            port to listen on; 0 picks a free one (default 8470)
  --title-id ID       refuse requests that name another title id
  --max-body BYTES    largest request body accepted (default 65536)
  --threads N         worker threads for ready requests (default: one per core, at least 4)
  --hash-threads N    threads for the log-in calls that hash passwords (default: a quarter of the cores)
  --idle-timeout S    seconds a kept-alive connection may wait for its next request (default 5)
  --header-timeout S  seconds of grace for a request's headers (default 10)
  --body-timeout S    seconds of grace for a request's body after the headers (default 30)
  --min-request-rate BYTES
                      each byte received extends that grace at this rate, in bytes a second (default
                      1024): a request that keeps up the rate is never cut off
  --max-connections-per-address N
                      open connections allowed from one client address (default 64)
  --trusted-proxy ADDRESS
                      a reverse proxy in front of the server (repeatable): its connections are not capped
                      and the client address is the last X-Forwarded-For entry it adds
  --allow-origin ORIGIN
                      a web page's origin, such as https://play.example.com, whose scripts may call the
                      services from a browser (repeatable; none by default)
  --smtp-host HOST    SMTP relay that recovery mail is sent through (default: none; mails stay in the
                      outbox, see show-outbox)
  --smtp-port N       port of the relay (default 25)
  --smtp-starttls     require STARTTLS from the relay
  --smtp-credentials FILE
                      the relay's user name (first line) and password (second line); needs
                      --smtp-starttls
  --mail-from ADDRESS sender of the mails (default pizzeria-services@localhost)

Commands:
  serve                                   run the server (the default)
  set-ads-interval SECONDS                seconds between interstitial ads that the game reads
  set-message --version N --text LANGUAGE=TEXT [--text ...]
  set-message --file MESSAGE.json         the developer message, e.g. {"Version":3,"message":{"English":"Hi"}}
  show-config                             print both remote configuration values
  list-accounts [--limit N]               accounts, oldest first
  export-forms [FORM] [--out FILE.csv]    stored form posts as CSV (every form when FORM is left out)
  show-outbox [--limit N]                 mails written instead of sent, newest first
  reset-password CODE                     set the password (read from standard input) of the account that
                                          a recovery code was mailed to; its sessions end
  seed-players COUNT --statistic NAME     add COUNT device players with random values, to try a full leaderboard
  --version                               (alone) print the program's version
  --help                                  this text
)";
}

// The order of the steps counts: help works without a database, and serving starts before one is
// opened here, so only the administrative commands reach Database::Open.
int AdminCli::Run(const std::vector<std::string>& args) {
    Options options;
    // Set before Parse, so that --port can replace it.
    options.config.port = kDefaultPort;
    std::string error;
    if (!Parse(args, options, error)) {
        err_ << "pizzeria-services: " << error << "\n"
             << "Try pizzeria-services --help\n";
        return 2;
    }
    if (options.help) {
        out_ << Usage();
        return 0;
    }
    if (options.command.empty() || options.command == "serve") return serve_(options.config);

    std::unique_ptr<Database> store = Database::Open(options.config.databasePath, error);
    if (!store) {
        err_ << "pizzeria-services: " << error << "\n";
        return 1;
    }
    Database& db = *store;
    RemoteConfigStore remoteConfig(db);
    const std::string& command = options.command;
    // Requires an exact number of arguments and prints the complaint itself, so callers only have
    // to return 2.
    auto needArgs = [&](std::size_t count) {
        if (options.positional.size() == count) return true;
        err_ << "pizzeria-services: " << command << " takes " << count << " argument"
             << (count == 1 ? "" : "s") << "\nTry pizzeria-services --help\n";
        return false;
    };

    if (command == "set-ads-interval") {
        if (!needArgs(1)) return 2;
        // The argument is passed on as text; the store decides whether it is acceptable and
        // explains a refusal in `error`.
        if (!remoteConfig.SetAdsEach(options.positional[0], error)) {
            err_ << "pizzeria-services: " << error << "\n";
            return 2;
        }
        // Prints what the store now returns rather than the argument, so the output shows the
        // value in effect.
        out_ << "adsEach = " << remoteConfig.AdsEach() << "\n";
        return 0;
    }
    if (command == "set-message") {
        if (!needArgs(0)) return 2;
        bool ok = false;
        // --file wins: when it is given, --version and --text are ignored.
        if (!options.file.empty()) {
            std::ifstream in(options.file, std::ios::binary);
            if (!in) {
                err_ << "pizzeria-services: cannot read " << options.file << "\n";
                return 1;
            }
            std::stringstream text;
            text << in.rdbuf();
            ok = remoteConfig.SetAndroidMessageJson(text.str(), error);
        } else if (options.version) {
            ok = remoteConfig.SetAndroidMessage(*options.version, options.texts, error);
        } else {
            // `ok` is still false here, so this message goes out through the same error exit as a
            // refusal by the store.
            error = "set-message needs --version N with --text LANGUAGE=TEXT, or --file";
        }
        if (!ok) {
            err_ << "pizzeria-services: " << error << "\n";
            return 2;
        }
        out_ << "androidMessage = " << remoteConfig.AndroidMessage() << "\n";
        return 0;
    }
    if (command == "show-config") {
        if (!needArgs(0)) return 2;
        out_ << "adsEach = " << remoteConfig.AdsEach() << "\n"
             << "androidMessage = " << remoteConfig.AndroidMessage() << "\n";
        return 0;
    }
    if (command == "list-accounts") {
        if (!needArgs(0)) return 2;
        AccountStore accounts(db);
        out_ << "PlayFabId\tUsername\tEmail\tDisplayName\tCreated\tLastLogin\n";
        for (const Account& a : accounts.List(options.limit, 0)) {
            out_ << a.playFabId << '\t' << Or(a.username) << '\t' << Or(a.email) << '\t' << Or(a.displayName)
                 << '\t' << IsoTime(a.createdAt) << '\t' << (a.lastLoginAt ? IsoTime(*a.lastLoginAt) : "-")
                 << "\n";
        }
        return 0;
    }
    if (command == "export-forms") {
        // Accepts no argument or one. needArgs(1) is reached only with two or more, where it fails
        // and prints the message.
        if (options.positional.size() > 1 && !needArgs(1)) return 2;
        FormStore forms(db);
        // An empty name asks for the posts of every form.
        std::string form = options.positional.empty() ? std::string() : options.positional[0];
        if (options.out.empty()) {
            forms.ExportCsv(form, out_);
            return 0;
        }
        // Binary mode keeps the line endings as ExportCsv writes them, on every platform.
        std::ofstream file(options.out, std::ios::binary);
        forms.ExportCsv(form, file);
        // One test after the export also covers a file that could not be opened, because a stream
        // stays in its failed state.
        if (!file) {
            err_ << "pizzeria-services: cannot write " << options.out << "\n";
            return 1;
        }
        return 0;
    }
    if (command == "show-outbox") {
        if (!needArgs(0)) return 2;
        AccountStore accounts(db);
        // Reading leaves the mails in the outbox, so the command can be repeated with the same
        // result.
        for (const OutboxMail& mail : accounts.Outbox(options.limit)) {
            out_ << "#" << mail.id << "  " << IsoTime(mail.createdAt) << "\nTo: " << mail.recipient
                 << "\nSubject: " << mail.subject << "\n\n"
                 << mail.body << "----\n";
        }
        return 0;
    }
    if (command == "reset-password") {
        if (!needArgs(1)) return 2;
        std::string password;
        // Reads one line, so the password does not appear among the program's arguments. With no
        // input it stays empty and the length check refuses it.
        std::getline(in_, password);
        // Input with Windows line endings leaves a carriage return, which would otherwise become
        // part of the password.
        if (!password.empty() && password.back() == '\r') password.pop_back();
        // Utf8Length is used instead of size() so that the limits apply to characters: a letter
        // stored as two bytes counts once.
        if (Utf8Length(password) < 6 || Utf8Length(password) > 100) {
            err_ << "pizzeria-services: the new password must be between 6 and 100 characters\n";
            return 2;
        }
        // Has to come before the hashing of the password and the digest of the code below.
        if (!InitCrypto()) return 1;
        AccountStore accounts(db);
        // The hash is an argument of the call, so it is computed before the code is looked up, and
        // a wrong code takes that time too.
        if (!accounts.RedeemRecoveryCode(options.positional[0],
                                         PasswordHasher(PasswordCost::Interactive).Hash(password))) {
            err_ << "pizzeria-services: unknown or expired recovery code\n";
            return 1;
        }
        out_ << "password changed\n";
        return 0;
    }
    if (command == "seed-players") {
        long long count = 0;
        if (!needArgs(1)) return 2;
        if (!ParseNumber(options.positional[0], 1, 10000000, count) || options.statistic.empty()) {
            err_ << "pizzeria-services: seed-players takes a count and --statistic NAME\n";
            return 2;
        }
        // Drawn once per run and put into each device id, which keeps the ids of separate runs
        // apart. The names repeat, since every run starts again at Chef1.
        std::string prefix = RandomHex(4);
        SeedPlayers(db, options.statistic, static_cast<std::size_t>(count), [&](std::size_t i) {
            std::string name = "Chef" + std::to_string(i + 1);
            // The index counts from 0 and the name from 1, so the first player has an id ending in
            // "-0" and the name Chef1. The six random digits are read as a decimal number:
            // "004217" becomes 4217, and values lie between 0 and 999999.
            return SeedPlayer{"seed-" + prefix + "-" + std::to_string(i), name, std::stoll(RandomDigits(6))};
        });
        out_ << "added " << count << " players to " << options.statistic << "\n";
        return 0;
    }
    // Reached only after the database was opened, so with a location that cannot be opened a
    // mistyped command reports that error instead.
    err_ << "pizzeria-services: unknown command " << command << "\nTry pizzeria-services --help\n";
    return 2;
}

}  // namespace pizzeria_services
