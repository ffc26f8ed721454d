#pragma once
#include <SDL2/SDL.h>

namespace pizzeria::test {
// Puts a left-button mouse event on SDL's queue, as a player's mouse would: a motion with the button held, or
// the button pressed or released, at (x, y) in window pixels.
inline void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x, e.button.y = y;
    }
    SDL_PushEvent(&e);
}
}  // namespace pizzeria::test
