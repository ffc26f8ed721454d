#pragma once
#include <functional>
#include <string>

namespace platform::sdl {

// A message the player must see before any window of the game opens: a box of the system's (SDL's), and
// standard error as well, for a terminal or a machine without a display.
void ShowMessage(const std::string& title, const std::string& text);

// Tests see the box instead of the system: while set, it is called in place of SDL's box.
void SetMessageBoxForTesting(std::function<void(const std::string& title, const std::string& text)> box);

}  // namespace platform::sdl
