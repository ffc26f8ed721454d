#pragma once
#include <memory>

#include "game/save_files.h"

namespace pizzeria::web {

// The page's save files: an export is handed to the browser as a download (a Blob behind a link with a file
// name), an import comes from the browser's file picker, read by the page and given to the game at the end
// of a frame.
std::shared_ptr<SaveFiles> MakeBrowserSaveFiles();
// Hands a file the page has read to the import that asked for it; once a frame.
void DeliverChosenSaveFile();

}  // namespace pizzeria::web
