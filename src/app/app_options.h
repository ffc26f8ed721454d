#pragma once
#include <optional>
#include <string>

namespace pizzeria {

// The game's command line.
struct AppOptions {
    std::string dataDir;            // --data-dir DIR
    bool headless = false;          // --headless
    std::string script;             // --script FILE (headless runner or screenshot)
    bool bot = false;               // --bot
    double botHours = 48;           // --bot-hours H
    unsigned seed = 1;              // --seed N
    double frame = 1.0 / 30;        // --frame SECONDS (headless)
    bool echo = false;              // --echo
    std::string screenshot;         // --screenshot FILE
    std::string scene = "MainMenuScene";  // --scene NAME
    double after = 0;               // --after SECONDS
    bool landscape = false;         // --landscape
    int width = 0, height = 0;      // --size WxH (screenshot; 0: the phone's shape)
    std::string servicesUrl;        // --services URL
    std::string titleId;            // --title-id ID
    bool offline = false;           // --offline
    double quitAfter = 0;           // --quit-after SECONDS
    bool frameReport = false;       // --frame-report
    double dragFor = 0;             // --drag-for SECONDS
    std::string exportSave;         // --export-save FILE
    std::string importSave;         // --import-save FILE
    bool includeIdentity = false;   // --include-identity: the export keeps the device's identifiers
    bool listBackups = false;       // --list-backups
    std::string restoreBackup;      // --restore-backup NAME
    double waitForSave = 10;        // --wait-for-save SECONDS (headless: another copy's end)
};

// Parses argv; on --help or an error prints to stdout/stderr and returns the exit code to end with.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& out);

}  // namespace pizzeria
