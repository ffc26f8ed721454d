#include <cstdio>

#include "app/app_main.h"

namespace pizzeria {

// The desktop window joins with the game's art; until then the game plays headless.
int RunDesktop(const AppOptions& options) {
    std::fprintf(stderr, "pizzeria: the game window is not built yet; playing headless (see --help)\n");
    AppOptions headless = options;
    headless.headless = true;
    return RunHeadless(headless);
}

}  // namespace pizzeria
