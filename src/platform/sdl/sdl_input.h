#pragma once
#include <functional>
#include <map>

#include <SDL2/SDL_events.h>

#include "platform/sdl/keyboard_actions.h"

struct SDL_Window;

namespace platform {
class World;
namespace input { class PointerInput; }
}

namespace platform::sdl {

// SDL's pointer and keyboard events as the game takes them: the mouse (its touch copies left out) and each
// finger go to the pointer input, typed text and keys to the keyboard actions. Keys are queued on the world in
// their place among the pointer events, so text typed just after a tap goes where that tap put the focus.
class EventTranslator {
public:
    EventTranslator(input::PointerInput& pointer, SDL_Window* window, KeyboardActions keys)
        : pointer_(pointer), window_(window), keys_(std::move(keys)) {}

    // False when the event is neither a pointer's nor a key's (the loop handles those itself).
    bool Translate(World& world, const SDL_Event& e);
    // Whether `e`, just taken from SDL's queue, is a pointer's motion that a motion of the same pointer
    // follows there: the later one carries it on (places are absolute, and a move to the last place is the
    // whole way), so a mouse reporting several times a frame moves, drags and picks once a frame.
    static bool Superseded(const SDL_Event& e);

private:
    int FingerId(SDL_FingerID finger);
    float FingerPixel(float share, bool vertical) const;
    void Queue(World& world, const std::function<void()>& action) const;

    input::PointerInput& pointer_;
    SDL_Window* window_;
    KeyboardActions keys_;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace platform::sdl
