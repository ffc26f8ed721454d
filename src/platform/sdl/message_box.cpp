#include "platform/sdl/message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace platform::sdl {
namespace {
std::function<void(const std::string&, const std::string&)>& TestBox() {
    static std::function<void(const std::string&, const std::string&)> box;
    return box;
}
}  // namespace

void ShowMessage(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "pizzeria: %s\n", text.c_str());
    if (TestBox()) return TestBox()(title, text);
    // Works before SDL_Init; without a display it fails, and the line above is all there is.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr);
}

void SetMessageBoxForTesting(std::function<void(const std::string&, const std::string&)> box) { TestBox() = std::move(box); }

}  // namespace platform::sdl
