#include "toolkit/set_content_size_by_text.h"

namespace pizzeria {

void SetContentSizeByText::SetSize() {
    auto* own = gameObject().GetComponent<platform::render::UiRect>();
    if (!own || !rt) return;
    own->SetSizeWithCurrentAnchors(1, rt->rect().h + kExtraHeight);
}

}  // namespace pizzeria
