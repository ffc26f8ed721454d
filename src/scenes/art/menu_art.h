#pragma once
#include <functional>

#include "scenes/art/art_kit.h"

namespace pizzeria::art {

// The title screen behind everything: an evening sky, the town and the lit pizza tower on its street.
class MenuBackdropArt : public platform::render::Drawable {
public:
    MenuBackdropArt() { layer = platform::render::DrawLayer::Screen; }
    void Settle() override;
    void Draw(Canvas& c) override;
};

// The game's name on a ribbon, with a pizza on a plate under it.
class TitleArt : public platform::render::Drawable {
public:
    uint64_t ArtKey() const override { return 1; }  // still: kept as a picture
    TitleArt() { layer = platform::render::DrawLayer::Screen; }
    void Draw(Canvas& c) override;
};

// A waving flag of one of the six languages, outlined in gold while it is the chosen one.
class FlagArt : public platform::render::Drawable {
public:
    enum class Country { Dutch, English, French, German, Italian, Spanish };
    FlagArt() { layer = platform::render::DrawLayer::Screen; }
    Country country = Country::English;
    std::function<bool()> chosen;
    void Draw(Canvas& c) override;
};

// A round sound switch: a note (music) or a speaker (effects), crossed out and greyed while off.
class SoundSwitchArt : public platform::render::Drawable {
public:
    SoundSwitchArt() { layer = platform::render::DrawLayer::Screen; }
    bool music = true;
    std::function<bool()> on;
    void Draw(Canvas& c) override;
};

// A menu window's panel: the dimmed screen behind, a cream card, and a ribbon under its title.
class MenuPanelArt : public platform::render::Drawable {
public:
    MenuPanelArt() { layer = platform::render::DrawLayer::Screen; }
    bool ribbon = true;
    void Draw(Canvas& c) override;
};

// The scrolling credits: the lines of the text beside it (which stays invisible), drawn only inside the
// view the text scrolls through and fading at its edges.
class CreditsTextArt : public platform::render::Drawable {
public:
    CreditsTextArt() { layer = platform::render::DrawLayer::Screen; }
    void Draw(Canvas& c) override;
};

// A text entry's box; with the caret blinking after the text while it has the focus.
class FieldArt : public platform::render::Drawable {
public:
    FieldArt() { layer = platform::render::DrawLayer::Screen; }
    void Draw(Canvas& c) override;
};

}  // namespace pizzeria::art
