/*
 * Sets the panel's height from the text's rectangle, once that rectangle has been brought up to
 * date.
 */
#include "toolkit/set_content_size_by_text.h"

#include "platform/game_object.h"
#include "toolkit/text_resizer.h"

namespace pizzeria {

void SetContentSizeByText::SetSize() {
    auto* own = gameObject().GetComponent<platform::render::UiRect>();
    if (!own || !rt) return;
    if (auto* resizer = rt->gameObject().GetComponent<TextResizer>()) resizer->Update();  // a text sized by its label
    // Axis 1 is the height: a text 500 units high gives a panel of 800.
    own->SetSizeWithCurrentAnchors(1, rt->rect().h + kExtraHeight);
}

}  // namespace pizzeria
