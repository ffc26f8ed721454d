#pragma once
#include <optional>
#include <string>

#include "platform/preference_store.h"

namespace platform::web {

// A copy of every stored value as JSON text, which the page writes to its synchronous storage after each
// commit: the write of the save files to IndexedDB finishes later, and a tab closed before it does would
// lose what the last commit stored. At the next start the copy replaces an older save. Each value keeps its
// type: {"key": {"s": "text"} | {"i": 12} | {"f": 1.5}}.
std::string MirrorText(const PreferenceStore::Values& values);
// The values of a copy; nothing when the text is not a whole, well-formed copy (it is then left unused).
std::optional<PreferenceStore::Values> ReadMirror(const std::string& text);

}  // namespace platform::web
