/*
 * Turns the command line into an AppOptions. Arguments are taken from left to right: a flag sets
 * its field, and an option with a value also consumes the argument after it. An empty result means
 * the program goes on; otherwise the caller ends with the returned code, 0 after the help or the
 * version and 2 for a wrong command line. Each option is judged by itself, so combinations that
 * make no sense together are not refused here.
 */
#include "app/app_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace pizzeria {
namespace {
// Printed exactly as it stands, line breaks included. The defaults it names, such as seed 1, 48
// bot hours, 1/30 second a frame and 10 seconds of waiting, are written out by hand and must
// follow the initial values in AppOptions.
const char* kHelp = R"(usage: pizzeria [options]

Plays Pizzeria. Without options it opens the game window on the main menu.

  --data-dir DIR        where the saved game lives (default: $PIZZERIA_DATA_DIR, else
                        $XDG_DATA_HOME/pizzeria, else ~/.local/share/pizzeria)
  --headless            play the game scene without a window, from a script of player
                        actions (see docs/headless-runner.md); reads standard input
                        unless --script is given
  --script FILE         the script to play (headless runner, or before a screenshot;
                        with --scene MainMenuScene: lines of "tap NAME", "type TEXT",
                        "drag NAME PIXELS", "wheel NAME CLICKS" and "wait SECONDS", run
                        with the online services (see docs/menu-scripts.md))
  --bot                 headless: let the balance bot play and print its milestone table
  --bot-hours H         headless bot: give up after H hours of game time (default 48)
  --seed N              seed of the game's random numbers (default 1)
  --frame SECONDS       headless: length of one frame in game seconds (default 1/30)
  --echo                headless: print each script line before running it
  --screenshot FILE     render one frame offscreen to a PNG, without a display
  --scene NAME          the scene to open: MainMenuScene or GameScene
  --after SECONDS       play this long before the screenshot
  --landscape           a landscape window instead of the phone's portrait one
  --size WxH            with --screenshot: the picture's size in pixels instead of 540x960
                        (960x540 with --landscape), e.g. 1170x540 for a screen twice as wide as high
  --services URL        use this pizzeria-services address
  --title-id ID         use the hosted game backend with this title id
  --offline             turn every online service off
  --quit-after SECONDS  close the window after this many seconds (for measurements)
  --frame-report        print a line when the window shows its first frame, and the
                        number of frames shown and their intervals when it closes (for measurements)
  --drag-for SECONDS    a made-up mouse drags the view up and down this long (for measurements)
  --export-save FILE    write the whole save to FILE as a JSON document (stored keys in
                        their stored forms, with a format version), then exit
  --include-identity    with --export-save: keep the device's identifiers (its log-in to the
                        online services) in the export, which then must not be shared
  --import-save FILE    replace the save by an exported FILE, after checking every value
                        as the game's loaders do; the save it replaces is kept as a backup
  --list-backups        list the automatic backups of the save (one before every golden
                        pizza, one a day of play, one before an import or a restore)
  --restore-backup NAME replace the save by the backup NAME (from --list-backups), keeping
                        the save it replaces as a backup
  --wait-for-save SECONDS
                        headless (or a picture) on a --data-dir that another copy of the
                        game is using: wait this long for it to end, then fail (default 10)
  --version             print the game's version
  --help                show this text
)";

// Accepts the text only if strtod uses it up to its end. "0.5" passes; "" fails because nothing
// was read, and "1/30" fails because reading stops at the slash, so a frame length has to be given
// as a decimal. The output is overwritten even when the result is false.
bool Number(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0';
}
}  // namespace

// Fields are written as their options are met, so a repeated option keeps its last value, and
// after an exit code the earlier options are already stored. Order also decides which option ends
// the run: "--help --bogus" prints the help and returns 0, while "--bogus --help" returns 2.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Captures the loop's index by reference and moves it past the value, so the loop does not
        // read the value as an option. The next argument is taken whatever it looks like:
        // "--script --echo" names a script called --echo, and a negative number reaches the range
        // checks.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "pizzeria: %s needs a value (see --help)\n", a.c_str());
                return false;
            }
            v = argv[++i];
            return true;
        };
        // Reports a missing value through the lambda above and a malformed one itself. Ranges are
        // left to each option, since some take zero and others don't.
        auto number = [&](double& v) {
            const char* s;
            if (!value(s)) return false;
            if (!Number(s, v)) {
                std::fprintf(stderr, "pizzeria: %s takes a number, not '%s'\n", a.c_str(), s);
                return false;
            }
            return true;
        };
        // Scratch for the options that check or convert a value before storing it; both start
        // afresh for each argument.
        const char* s = nullptr;
        double d = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (a == "--version") {
            // The two literals are joined at compile time, so PIZZERIA_VERSION has to be defined
            // as a quoted string.
            std::puts("pizzeria " PIZZERIA_VERSION);
            return 0;
        } else if (a == "--export-save") {
            if (!value(s)) return 2;
            o.exportSave = s;
        } else if (a == "--include-identity") {
            o.includeIdentity = true;
        } else if (a == "--import-save") {
            if (!value(s)) return 2;
            o.importSave = s;
        } else if (a == "--list-backups") {
            o.listBackups = true;
        } else if (a == "--restore-backup") {
            if (!value(s)) return 2;
            o.restoreBackup = s;
        } else if (a == "--wait-for-save") {
            // Zero is allowed and means no waiting, unlike the frame length and the two measuring
            // times below, which must be above zero.
            if (!number(o.waitForSave) || o.waitForSave < 0) return 2;
        } else if (a == "--data-dir") {
            if (!value(s)) return 2;
            o.dataDir = s;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            if (!value(s)) return 2;
            o.script = s;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--bot-hours") {
            if (!number(o.botHours)) return 2;
        } else if (a == "--seed") {
            if (!number(d)) return 2;
            o.seed = unsigned(d);
        } else if (a == "--frame") {
            // A frame of no length would never move the game's time forward.
            if (!number(o.frame) || o.frame <= 0) return 2;
        } else if (a == "--echo") {
            o.echo = true;
        } else if (a == "--screenshot") {
            if (!value(s)) return 2;
            o.screenshot = s;
        } else if (a == "--scene") {
            if (!value(s)) return 2;
            o.scene = s;
        } else if (a == "--after") {
            if (!number(o.after)) return 2;
        } else if (a == "--landscape") {
            o.landscape = true;
        } else if (a == "--size") {
            if (!value(s)) return 2;
            int w = 0, h = 0;
            char end = 0;
            // The extra %c catches anything after the height. "1170x540" fills two fields and
            // passes, "1170x540px" fills three and "1170" only one, so both are refused. The
            // limits 64 and 8192 are themselves allowed.
            if (std::sscanf(s, "%dx%d%c", &w, &h, &end) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "pizzeria: --size takes WIDTHxHEIGHT in pixels (64 to 8192), not '%s'\n", s);
                return 2;
            }
            // Stored only after the whole check, because 0 by 0 in the options stands for no size
            // given.
            o.width = w, o.height = h;
        } else if (a == "--services") {
            if (!value(s)) return 2;
            o.servicesUrl = s;
        } else if (a == "--title-id") {
            if (!value(s)) return 2;
            o.titleId = s;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--quit-after") {
            // Zero is the field's initial value and stands for the option not being given, so it
            // can't be asked for.
            if (!number(o.quitAfter) || o.quitAfter <= 0) return 2;
        } else if (a == "--frame-report") {
            o.frameReport = true;
        } else if (a == "--drag-for") {
            if (!number(o.dragFor) || o.dragFor <= 0) return 2;
        } else {
            std::fprintf(stderr, "pizzeria: unknown option '%s' (see --help)\n", a.c_str());
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace pizzeria
