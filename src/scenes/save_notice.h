#pragma once
#include <functional>

#include "frame/engine.h"
#include "scenes/art/screen_shape_layout.h"

namespace pizzeria {

class TextTranslations;

// Where the notice stands on a tall screen and on a wide one: its anchor in the parent (or the screen) and
// its position from it, in interface units.
struct SaveNoticePlaces {
    art::ScreenShapeLayout::Place tall, wide;
};

// While the save keeps nothing of this run (it is read-only, or could not be opened), a plate says so on the
// screen: "The save cannot be written: progress will not be kept". Built only then; it takes no taps. The
// label is translated by key like the scene's other labels: returns it for the scene's list (null when the
// save keeps progress and nothing was built). A save that stops being written later in the scene (a commit
// fails) brings the same plate at the next frame, its label given to `later` for the scene's list.
TextTranslations* AddSaveNotice(World& world, GameObject* parent, const SaveNoticePlaces& places,
                                std::function<void(TextTranslations*)> later = {});

}  // namespace pizzeria
