/*
 * Looks for a font in two steps: fontconfig's best match for the pattern, used only if that file
 * exists on disk, then a walk of the system's font folder. Each step reports failure as an empty
 * string, which is also the final answer when both fail.
 */
#include "platform/sdl/font_locator.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace platform::sdl {
namespace {
std::string FromFontconfig(const std::string& pattern) {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return file;
    if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
        // Matching expects both substitutions first: they apply the configuration's rules and fill
        // in what the pattern leaves open.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pat, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to the match, so it is copied into the string before the match is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return file;
}

std::string FromFolder(bool bold) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string any;
    const std::string preferred = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    // The preferred name ends the walk at once; an error ends it too, leaving the first .ttf met
    // so far, if any.
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec); !ec && it != fs::end(it); it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.filename() == preferred) return p.string();
        if (any.empty() && p.extension() == ".ttf") any = p.string();
    }
    return any;
}
}  // namespace

std::string LocateFont(const std::string& pattern) {
    std::string file = FromFontconfig(pattern);
    if (!file.empty() && std::filesystem::exists(file)) return file;
    return FromFolder(pattern.find("bold") != std::string::npos);
}

}  // namespace platform::sdl
