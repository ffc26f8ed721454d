#pragma once
#include <functional>
#include <string>

namespace platform::sdl {

// What the keyboard does in the game, given where the app is assembled.
struct KeyboardActions {
    std::function<void(const std::string&)> text;  // typed text, UTF-8
    std::function<void()> backspace;
    std::function<void()> enter;
    std::function<void()> back;  // Escape, or the Android back key
};

}  // namespace platform::sdl
