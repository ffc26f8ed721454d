/*
 * Plays a menu script by pressing real pixels of the interface, so an object that is covered or
 * hidden fails as it would for a player. Run hands each line to RunLine, which calls the matching
 * action. Actions on a named object go through Reach to find its pixel, send pointer events there,
 * and then run frames so the world reacts. A failure returns false with its reason in the error
 * string and ends the script.
 */
#include "app/menu_screenshot.h"

#include <chrono>
#include <istream>
#include <sstream>
#include <thread>

#include "platform/render/ui_rect.h"
#include "platform/world.h"
#include "scenes/field_focus.h"

namespace pizzeria {
namespace {
using namespace platform;
constexpr int kMostFramesForAnswers = 6000;  // about a minute of real time; a server that hangs gives up before

// The whole text must be the number: "3" passes, while "3s" leaves an s behind and fails.
bool ParseNumber(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    return !in.fail() && in.eof();
}

// Drops the spaces before the text but keeps those inside and after it, so "type Marco the Chef"
// types all three words.
std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    const size_t first = rest.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : rest.substr(first);
}
}  // namespace

// The renderer is built on the device and the pointer on the renderer, so the class must declare
// them in that order.
MenuScriptPlayer::MenuScriptPlayer(World& world, int width, int height, std::function<bool()> busy)
    : world_(world), busy_(std::move(busy)), device_({float(width), float(height)}), renderer_(device_),
      pointer_(renderer_) {}

// Takes the first live match in the world's order when names repeat. Destroyed objects can still
// be in the list and are passed over.
GameObject* MenuScriptPlayer::Find(const std::string& name) const {
    for (const auto& o : world_.objects())
        if (o->name() == name && !o->IsDestroyed()) return o.get();
    return nullptr;
}

bool MenuScriptPlayer::PixelOf(GameObject* o, Vec2& out) {
    auto* ui = o ? o->GetComponent<render::UiRect>() : nullptr;
    if (!ui) return false;
    renderer_.Render(world_);  // lays the interface out for this screen
    const render::UiFrame f = render::ResolveUiFrame(*ui);
    const Vec2 c = f.ToScreenUnits(f.localRect.center());
    const float k = renderer_.uiScale();
    // Interface units count up from the bottom and pixels down from the top. At scale 0.5 on a
    // screen 960 high, a centre at y 200 becomes pixel 860.
    out = {c.x * k, device_.pixelSize().y - c.y * k};
    return true;
}

bool MenuScriptPlayer::Reach(const std::string& name, Vec2& pixel, GameObject*& target, std::string& error) {
    target = Find(name);
    if (!target || !PixelOf(target, pixel)) return error = "nothing to tap named " + name, false;
    // The topmost object at that pixel has to be the named one itself; even a child lying over its
    // centre counts as covering it.
    GameObject* under = pointer_.Pick(world_, pixel);
    if (under != target) return error = name + " is covered or hidden" + (under ? " (under " + under->name() + ")" : ""), false;
    return true;
}

void MenuScriptPlayer::Frames(int count) {
    for (int i = 0; i < count; ++i) world_.Frame(kFrame);
}

bool MenuScriptPlayer::Tap(const std::string& name, std::string& error) {
    Vec2 p;
    GameObject* target = nullptr;
    if (!Reach(name, p, target, error)) return false;
    pointer_.Press(world_, 0, p);
    pointer_.Release(world_, 0, p);
    Frames(2);  // a scene the tap asked for is built at the end of the first
    Settle();
    return true;
}

// Presses whatever lies at the pixel, with no check for a target and no wait for server answers.
void MenuScriptPlayer::TapAt(Vec2 pixel, int frames) {
    pointer_.Press(world_, 0, pixel);
    pointer_.Release(world_, 0, pixel);
    Frames(frames);
}

GameObject* MenuScriptPlayer::Under(Vec2 pixel) const { return pointer_.Pick(world_, pixel); }

bool MenuScriptPlayer::Type(const std::string& text, std::string& error) {
    if (!FieldFocus::Focused()) return error = "no entry has the focus to type into (tap one first)", false;
    FieldFocus::Type(text);
    Frames(1);
    return true;
}

// Moves in ten equal steps with a frame after each, so the world sees a motion and not a jump: 50
// pixels go up 5 at a time. A negative amount drags down.
bool MenuScriptPlayer::Drag(const std::string& name, float pixels, std::string& error) {
    Vec2 p;
    GameObject* target = nullptr;
    if (!Reach(name, p, target, error)) return false;
    constexpr int kSteps = 10;
    pointer_.Press(world_, 0, p);
    Frames(1);
    for (int i = 1; i <= kSteps; ++i) {
        pointer_.Move(world_, 0, {p.x, p.y - pixels * float(i) / kSteps});  // window pixels grow downwards
        Frames(1);
    }
    pointer_.Release(world_, 0, {p.x, p.y - pixels});
    Frames(2);
    return true;
}

bool MenuScriptPlayer::Wheel(const std::string& name, float clicks, std::string& error) {
    Vec2 p;
    GameObject* target = nullptr;
    if (!Reach(name, p, target, error)) return false;
    pointer_.Scroll(world_, 0, p, {0, clicks});
    Frames(2);
    return true;
}

void MenuScriptPlayer::Settle() {
    // Without a busy test there is nothing to wait for.
    if (!busy_) return;
    // Requests to a server need real time to travel: each frame yields the thread for a moment. An answer may
    // send the next request (a log-in, then its link): a few quiet frames in a row end the wait.
    int quiet = 0;
    for (int i = 0; i < kMostFramesForAnswers && quiet < 3; ++i) {
        // Asked before the frame runs, so a request that this frame starts shows up on the next
        // turn and sets the quiet count back to 0. When the frame limit is reached, the script
        // goes on without an error.
        const bool waiting = busy_();
        world_.Frame(kFrame);
        if (!waiting) {
            ++quiet;
            continue;
        }
        quiet = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void MenuScriptPlayer::Wait(double seconds) {
    world_.Advance(seconds, kFrame);
    Settle();
}

bool MenuScriptPlayer::RunLine(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd.empty() || cmd[0] == '#') return true;
    // Handled before the line is split into words, because the text may contain spaces.
    if (cmd == "type") {
        const std::string text = Rest(in);
        if (text.empty()) return error = "type needs the text to type", false;
        return Type(text, error);
    }
    std::string what, amount;
    in >> what >> amount;
    double n = 0;
    if (cmd == "wait") {
        if (!ParseNumber(what, n) || n < 0) return error = "wait needs a number of seconds", false;
        Wait(n);
        return true;
    }
    if (cmd == "tap") return what.empty() ? (error = "tap needs the name of an object", false) : Tap(what, error);
    if (cmd == "drag" || cmd == "wheel") {
        if (what.empty() || !ParseNumber(amount, n)) return error = cmd + " needs an object's name and a number", false;
        return cmd == "drag" ? Drag(what, float(n), error) : Wheel(what, float(n), error);
    }
    return error = "unknown command " + cmd + " (tap NAME, type TEXT, drag NAME PIXELS, wheel NAME CLICKS, wait SECONDS)",
           false;
}

bool MenuScriptPlayer::Run(std::istream& script, std::string& error) {
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        // A script with Windows line ends would otherwise type the carriage return into the entry.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string why;
        // Blank lines and # comments are counted too, so the number matches the one an editor
        // shows.
        if (!RunLine(line, why)) return error = "line " + std::to_string(number) + ": " + why, false;
    }
    return true;
}

}  // namespace pizzeria
