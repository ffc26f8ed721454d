#pragma once
#include <functional>
#include <string>

namespace platform::web {

// The words of the page's own link, shown where the browser refuses to open a tab outside the player's gesture
// (the player taps it instead); given where the app is assembled, in the player's language.
void SetLinkLabel(std::function<std::string()> label);

}  // namespace platform::web
