#pragma once

namespace platform {
class World;
}

namespace pizzeria {

// The page's own text box (web/pizzeria.html) mirrors the focused entry, since a phone's keyboard comes up only
// for a page's text box: after each frame the page is told which entry has the focus (its kind, text, limit and
// place on the canvas) or that none has; what is typed, pasted or erased in the box, Enter and the box losing
// the focus come back as inputs of the next frame, in their place among the taps.
void MirrorFocusedEntry(platform::World& world);

}  // namespace pizzeria
