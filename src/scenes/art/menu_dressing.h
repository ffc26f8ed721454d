#pragma once
#include <map>
#include <string>

#include "frame/engine.h"

namespace pizzeria {

struct MenuSceneParts;

// Dresses the menu scene the menu builder made: the title screen's art, the buttons, flags and sound
// switches, the windows with their motions, the text entries with their focus and caret, and a layout for
// landscape screens. Dressing a scene twice does nothing the second time.
void DressMenuScene(World& world, MenuSceneParts& parts);
// Dresses every later build of the menu scene (once, however often it is called).
void InstallMenuArt();

// Moves the menu's elements between the authored portrait layout and a landscape one when the screen turns.
class MenuLayout : public Component {
public:
    MenuLayout() { ReceiveUpdates(); }
    std::map<std::string, std::pair<Vec2, Vec2>> places;  // object name: portrait and landscape positions
    void Update() override;

private:
    Vec2 screen_{-1, -1};  // the screen the places were laid out for
};

}  // namespace pizzeria
