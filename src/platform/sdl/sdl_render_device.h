#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/render_device.h"
#include "platform/sdl/font_cache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::sdl {

// Draws through an SDL_Renderer (a window's or a software one on a surface). Text runs are rendered by
// SDL_ttf once and kept as textures; images are uploaded once per pixel version.
class SdlRenderDevice : public render::RenderDevice {
public:
    SdlRenderDevice(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);
    ~SdlRenderDevice() override;
    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    Vec2 pixelSize() const override;
    void Clear(Color color) override;
    void DrawTriangles(const std::vector<render::Vertex>& vertices, const std::vector<int>& indices,
                       const render::PixelImage* texture) override;
    void DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) override;
    render::TextMetrics& metrics() override { return *fonts_; }
    void SetClip(const render::Rect* pixels) override;

    // Call once a frame: forgets textures not used for a while.
    void EndFrame();
    SDL_Renderer* renderer() const { return renderer_; }
    size_t cachedTextCount() const { return text_.size(); }

private:
    struct Cached {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    SDL_Texture* TextureFor(const render::PixelImage& image);

    SDL_Renderer* renderer_;
    std::shared_ptr<FontCache> fonts_;
    std::unordered_map<std::string, Cached> text_;
    std::unordered_map<uint64_t, Cached> images_;
    uint64_t frame_ = 0;
};

}  // namespace platform::sdl
