/*
 * Sorts SDL events into pointer calls, made at once, and keyboard actions, queued on the world to
 * run later. The one state kept between events is the map from SDL's finger ids to small pointer
 * numbers, filled when a finger is first seen and cleared when it lifts. The check for superseded
 * motion stands apart from translation: it only peeks at SDL's queue and changes nothing.
 */
#include "platform/sdl/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/input/pointer_input.h"
#include "platform/world.h"

namespace platform::sdl {

// Gives a finger the lowest number no other finger holds, and the same one until it lifts. With
// fingers on 0 and 1, lifting the first frees 0, and the next finger down takes 0 while the other
// stays 1.
int EventTranslator::FingerId(SDL_FingerID finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& kv) { return kv.second == id; })) ++id;
    return fingers_[finger] = id;
}

// SDL gives a finger's place as a share of the window.
float EventTranslator::FingerPixel(float share, bool vertical) const {
    // A share of 0.25 across a window 800 wide gives 200. Without a window the size stays 0, and
    // so does the result.
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return share * float(vertical ? h : w);
}

void EventTranslator::Queue(World& world, const std::function<void()>& action) const {
    if (action) world.QueueInput(action);
}

// Only the very next event counts. If a button release comes between two motions, the first motion
// is kept, so the release still follows the movement that led to it.
bool EventTranslator::Superseded(const SDL_Event& e) {
    if (e.type != SDL_MOUSEMOTION && e.type != SDL_FINGERMOTION) return false;
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != e.type) return false;
    if (e.type == SDL_MOUSEMOTION) return next.motion.which == e.motion.which && next.motion.windowID == e.motion.windowID;
    return next.tfinger.touchId == e.tfinger.touchId && next.tfinger.fingerId == e.tfinger.fingerId;
}

bool EventTranslator::Translate(World& w, const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event; that copy is dropped here, since the
            // finger events already press, but still counts as handled.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointer_.Press(w, 0, {float(e.button.x), float(e.button.y)});
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                pointer_.Release(w, 0, {float(e.button.x), float(e.button.y)});
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointer_.Move(w, 0, {float(e.motion.x), float(e.motion.y)});
            return true;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // A flipped wheel reports opposite signs, so a y of 1 becomes -1 and scrolling has
                // one sense on every setting.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                pointer_.Scroll(w, 0, {float(x), float(y)}, {flip * float(e.wheel.x), flip * float(e.wheel.y)});
            }
            return true;
        case SDL_FINGERDOWN:
            pointer_.Press(w, FingerId(e.tfinger.fingerId), {FingerPixel(e.tfinger.x, false), FingerPixel(e.tfinger.y, true)});
            return true;
        case SDL_FINGERMOTION:
            pointer_.Move(w, FingerId(e.tfinger.fingerId), {FingerPixel(e.tfinger.x, false), FingerPixel(e.tfinger.y, true)});
            return true;
        case SDL_FINGERUP: {
            // The number is looked up before the finger is forgotten: release and leave must both
            // name the pointer that was pressed, and only then may another finger reuse it.
            const int id = FingerId(e.tfinger.fingerId);
            pointer_.Release(w, id, {FingerPixel(e.tfinger.x, false), FingerPixel(e.tfinger.y, true)});
            pointer_.Leave(w, id);
            fingers_.erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_TEXTINPUT:
            // The text is copied into the queued action because the event's buffer may be reused
            // before the action runs.
            if (keys_.text) w.QueueInput([text = std::string(e.text.text), action = keys_.text] { action(text); });
            return true;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            // Backspace follows key repeat, so holding it goes on deleting; enter and back act
            // once per press.
            if (key == SDLK_BACKSPACE) Queue(w, keys_.backspace);
            if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && !e.key.repeat) Queue(w, keys_.enter);
            if ((key == SDLK_ESCAPE || key == SDLK_AC_BACK) && !e.key.repeat) Queue(w, keys_.back);
            return true;
        }
        default: return false;
    }
}

}  // namespace platform::sdl
