#include "app/web_text_entry.h"

#include <emscripten.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/scene_renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/web/web_loop.h"
#include "platform/world.h"
#include "scenes/field_focus.h"
#include "toolkit/input_field.h"

namespace pizzeria {
namespace {
platform::World* mirrored = nullptr;
std::string told;  // what the page was last told, to tell it only changes

const char* KindOf(InputField::ContentType type) {
    switch (type) {
        case InputField::ContentType::Email: return "email";
        case InputField::ContentType::Password: return "password";
        case InputField::ContentType::Standard: break;
    }
    return "text";
}

// The entry's box in canvas pixels (y down), as the renderer lays it out for the canvas now.
nlohmann::json PlaceOf(const InputField& field) {
    auto* renderer = platform::web::PageRenderer();
    auto* ui = field.gameObject().GetComponent<platform::render::UiRect>();
    if (!renderer || !ui) return nullptr;
    const auto f = platform::render::ResolveUiFrame(*ui);
    const float k = renderer->uiScale(), height = renderer->device().pixelSize().y;
    const platform::Vec2 a = f.ToScreenUnits({f.localRect.x, f.localRect.y});
    const platform::Vec2 b = f.ToScreenUnits({f.localRect.x + f.localRect.w, f.localRect.y + f.localRect.h});
    return {{"x", std::min(a.x, b.x) * k}, {"y", height - std::max(a.y, b.y) * k},
            {"w", std::abs(b.x - a.x) * k}, {"h", std::abs(b.y - a.y) * k}};
}

void Queue(std::function<void()> input) {
    if (mirrored) mirrored->QueueInput(std::move(input));
}
}  // namespace

void MirrorFocusedEntry(platform::World& world) {
    mirrored = &world;
    nlohmann::json state = nullptr;
    const FieldFocus* focus = FieldFocus::Focused();
    if (focus && focus->field && focus->field->gameObject().activeInHierarchy()) {
        const InputField& field = *focus->field;
        state = {{"kind", KindOf(field.contentType)}, {"text", field.text}, {"limit", field.characterLimit},
                 {"place", PlaceOf(field)}, {"entry", field.gameObject().name()}};
    }
    std::string now = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (now == told) return;
    told = std::move(now);
    EM_ASM({ if (Module.pizzeriaEntry) Module.pizzeriaEntry(UTF8ToString($0)); }, told.c_str());
}

}  // namespace pizzeria

extern "C" {
// The page's text box: its whole text after a change (typing, pasting, erasing), Enter, and the box losing
// the focus (the entry loses it too).
EMSCRIPTEN_KEEPALIVE void pizzeria_web_entry_text(const char* utf8) {
    pizzeria::Queue([text = std::string(utf8 ? utf8 : "")] { pizzeria::FieldFocus::Replace(text); });
}
EMSCRIPTEN_KEEPALIVE void pizzeria_web_entry_enter() {
    pizzeria::Queue([] { pizzeria::FieldFocus::Submit(); });
}
EMSCRIPTEN_KEEPALIVE void pizzeria_web_entry_left() {
    pizzeria::Queue([] { pizzeria::FieldFocus::Drop(); });
}
}
