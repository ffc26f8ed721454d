#pragma once
#include "app/app_options.h"

namespace pizzeria {

// --screenshot: plays the scene without a display and writes one frame as a PNG, 540x960 or, with
// --landscape, 960x540. The game scene plays the script through the headless runner's commands, the menu
// through taps on its interface. Returns the exit code.
int TakeScreenshot(const AppOptions& options);

}  // namespace pizzeria
