#pragma once
#include <string>

namespace platform::sdl {

// The file of a system font matching a fontconfig pattern ("sans-serif:bold"); if fontconfig finds
// nothing, the first DejaVu Sans (else any .ttf) under /usr/share/fonts. Empty when there is no font at all.
std::string LocateFont(const std::string& pattern = "sans-serif:bold");

}  // namespace platform::sdl
