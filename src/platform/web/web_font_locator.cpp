#include <filesystem>

#include "platform/sdl/font_locator.h"

namespace platform::sdl {

// The page carries its fonts in its data under /fonts: the bold face for a bold pattern, else the regular one,
// else whichever is there.
std::string LocateFont(const std::string& pattern) {
    const bool bold = pattern.find("bold") != std::string::npos;
    const std::string first = bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
    const std::string second = bold ? "/fonts/DejaVuSans.ttf" : "/fonts/DejaVuSans-Bold.ttf";
    std::error_code ec;
    if (std::filesystem::exists(first, ec)) return first;
    if (std::filesystem::exists(second, ec)) return second;
    return "";
}

}  // namespace platform::sdl
