#include "app/menu_screenshot.h"

#include <istream>
#include <sstream>

#include "platform/input/pointer_input.h"
#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/world.h"

namespace pizzeria {
namespace {
using namespace platform;
constexpr float kFrame = 1.0f / 60;

GameObject* Named(World& world, const std::string& name) {
    for (const auto& o : world.objects())
        if (o->name() == name && !o->IsDestroyed()) return o.get();
    return nullptr;
}

// The pixel at the centre of an interface element, or nothing when it is not on screen.
bool PixelOf(GameObject* o, const render::SceneRenderer& renderer, float height, Vec2& out) {
    auto* ui = o->GetComponent<render::UiRect>();
    if (!ui) return false;
    const render::UiFrame f = render::ResolveUiFrame(*ui);
    const Vec2 c = f.ToScreenUnits(f.localRect.center());
    const float k = renderer.uiScale();
    out = {c.x * k, height - c.y * k};
    return true;
}
}  // namespace

bool PlayTapScript(World& world, std::istream& script, int width, int height, std::string& error) {
    render::NullRenderDevice device{{float(width), float(height)}};
    render::SceneRenderer renderer{device};
    input::PointerInput pointer{renderer};
    int number = 0;
    for (std::string line; std::getline(script, line);) {
        ++number;
        std::istringstream in(line);
        std::string cmd, what;
        in >> cmd >> what;
        if (cmd.empty() || cmd[0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (cmd == "wait") {
            world.Advance(std::stod(what), kFrame);
        } else if (cmd == "tap") {
            renderer.Render(world);  // lays the interface out for this screen
            GameObject* o = Named(world, what);
            Vec2 p;
            if (!o || !PixelOf(o, renderer, float(height), p)) return error = where + "nothing to tap named " + what, false;
            if (pointer.Pick(world, p) != o) return error = where + what + " is covered or hidden", false;
            pointer.Press(world, 0, p);
            pointer.Release(world, 0, p);
            world.Frame(kFrame);
            world.Frame(kFrame);  // a scene the tap asked for is built at the end of the first
        } else {
            return error = where + "unknown command " + cmd + " (tap NAME, wait SECONDS)", false;
        }
    }
    return true;
}

}  // namespace pizzeria
