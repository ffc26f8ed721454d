#pragma once
#include <functional>
#include <iosfwd>
#include <string>

#include "platform/input/pointer_input.h"
#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace pizzeria {

// Plays the menu the way a player's fingers and keyboard do, through the same picking a finger goes through.
// Every step also waits for the answers of the online services that it set off (busy tells whether one is
// still on its way), so a script replays a whole journey: a sign-up, a log-in, the leaderboard.
class MenuScriptPlayer {
public:
    static constexpr float kFrame = 1.0f / 60;

    MenuScriptPlayer(platform::World& world, int width, int height, std::function<bool()> busy = {});

    // Press and release on the middle of the named object; false with an error when it is not what a finger
    // there would touch (absent, hidden or covered).
    bool Tap(const std::string& name, std::string& error);
    // A press and a release at a window pixel, whatever is there, then that many frames.
    void TapAt(platform::Vec2 pixel, int frames = 2);
    // What a finger at the pixel touches (nullptr: nothing).
    platform::GameObject* Under(platform::Vec2 pixel) const;
    // Text typed on the keyboard into the focused entry; false when no entry has the focus.
    bool Type(const std::string& text, std::string& error);
    // A finger pressed on the named object, moved up by `pixels` (down when negative) and lifted.
    bool Drag(const std::string& name, float pixels, std::string& error);
    // Mouse-wheel clicks over the named object (positive: the wheel turned away, the list moves up).
    bool Wheel(const std::string& name, float clicks, std::string& error);
    // Plays that many seconds of frames, then on until the services have answered.
    void Wait(double seconds);
    void Settle();  // only the waiting for the services

    // One line of a script; blank lines and lines starting with # do nothing.
    //   tap NAME  |  type TEXT  |  drag NAME PIXELS  |  wheel NAME CLICKS  |  wait SECONDS
    bool RunLine(const std::string& line, std::string& error);
    // A whole script; the error names the first bad line.
    bool Run(std::istream& script, std::string& error);

    // The pixel at the middle of an interface object, laid out for this screen; false when it has no rect.
    bool PixelOf(platform::GameObject* object, platform::Vec2& pixel);
    platform::GameObject* Find(const std::string& name) const;
    platform::render::SceneRenderer& renderer() { return renderer_; }

private:
    bool Reach(const std::string& name, platform::Vec2& pixel, platform::GameObject*& target, std::string& error);
    void Frames(int count);

    platform::World& world_;
    std::function<bool()> busy_;
    platform::render::NullRenderDevice device_;
    platform::render::SceneRenderer renderer_;
    platform::input::PointerInput pointer_;
};

}  // namespace pizzeria
