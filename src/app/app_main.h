#pragma once
#include "app/app_options.h"

namespace pizzeria {
int RunHeadless(const AppOptions& options);
// The window (or, with --screenshot, one offscreen frame).
int RunDesktop(const AppOptions& options);
}  // namespace pizzeria
