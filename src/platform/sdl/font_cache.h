#pragma once
#include <map>
#include <string>

#include "platform/render/text_layout.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::sdl {

// The game's font at every pixel size asked for, opened on demand; measures text with the real glyphs.
// Without a font file it measures like the approximation and opens nothing.
class FontCache : public render::TextMetrics {
public:
    explicit FontCache(std::string fontFile);
    ~FontCache() override;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    float Advance(std::string_view utf8, float size) override;
    float LineHeight(float size) override;
    float Ascent(float size) override;

    TTF_Font* At(float size);  // null without a font
    static int PixelSizeOf(float size);
    bool hasFont() const { return !file_.empty(); }

private:
    std::string file_;
    std::map<int, TTF_Font*> fonts_;
    render::ApproximateMetrics fallback_;
};

}  // namespace platform::sdl
