#pragma once
#include <iosfwd>
#include <string>

namespace platform {
class World;
}

namespace pizzeria {

// A script of taps on the interface, played through the same picking a finger goes through:
//   tap NAME      press and release on the object of that name ("Canvas/Languages/French")
//   wait SECONDS  play that long
// Blank lines and lines starting with # are skipped. False with an error text at the first bad line.
bool PlayTapScript(platform::World& world, std::istream& script, int width, int height, std::string& error);

}  // namespace pizzeria
