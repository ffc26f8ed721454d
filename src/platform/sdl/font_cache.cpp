#include "platform/sdl/font_cache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace platform::sdl {

FontCache::FontCache(std::string fontFile) : file_(std::move(fontFile)) {
    if (TTF_Init() != 0) {
        Log::Error(std::string("text engine unavailable: ") + TTF_GetError());
        file_.clear();
    } else if (file_.empty()) {
        Log::Warning("no font found; text is measured roughly and not drawn");
    }
}

FontCache::~FontCache() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    TTF_Quit();
}

int FontCache::PixelSizeOf(float size) { return std::clamp(int(std::lround(size)), 1, 400); }

TTF_Font* FontCache::At(float size) {
    if (file_.empty()) return nullptr;
    const int px = PixelSizeOf(size);
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file_.c_str(), px);
    if (!f) {
        Log::Error("cannot open font " + file_ + ": " + TTF_GetError());
        file_.clear();
        return nullptr;
    }
    // Unhinted: a small bold word keeps its weight, every bar and its accents, as the same word drawn large and
    // scaled down has them (full and mono hinting thin the strokes until a "B" reads as a "D"; light hinting
    // squeezes the accents over capitals to faint dots). Drawn at whole pixel sizes on whole pixels, it stays sharp.
    TTF_SetFontHinting(f, TTF_HINTING_NONE);
    fonts_[px] = f;
    return f;
}

float FontCache::Advance(std::string_view utf8, float size) {
    TTF_Font* f = At(size);
    if (!f) return fallback_.Advance(utf8, size);
    int w = 0, h = 0;
    TTF_SizeUTF8(f, std::string(utf8).c_str(), &w, &h);
    // Text is drawn at the whole pixel size nearest the one asked for, as rendered (never scaled, which would
    // blur it): measured the same.
    return float(w);
}

float FontCache::LineHeight(float size) {
    TTF_Font* f = At(size);
    return f ? float(TTF_FontLineSkip(f)) : fallback_.LineHeight(size);
}

float FontCache::Ascent(float size) {
    TTF_Font* f = At(size);
    return f ? float(TTF_FontAscent(f)) : fallback_.Ascent(size);
}

}  // namespace platform::sdl
