/*
 * Parses the options, lets a save command end the run, and otherwise starts the headless or
 * desktop game.
 */
#include "app/app_main.h"
#include "app/save_commands.h"

int main(int argc, char** argv) {
    pizzeria::AppOptions options;
    if (auto exitCode = pizzeria::ParseAppOptions(argc, argv, options)) return *exitCode;
    if (auto exitCode = pizzeria::RunSaveCommand(options)) return *exitCode;
    return options.headless ? pizzeria::RunHeadless(options) : pizzeria::RunDesktop(options);
}
