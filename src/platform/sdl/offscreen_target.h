#pragma once
#include <memory>
#include <string>

#include "platform/render/scene_renderer.h"
#include "platform/sdl/sdl_render_device.h"

struct SDL_Surface;

namespace platform::sdl {

// A software renderer drawing into a memory surface: no display, no video driver needed.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height, std::shared_ptr<FontCache> fonts = nullptr);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return device_ != nullptr; }
    SdlRenderDevice& device() { return *device_; }
    render::PixelImage Capture() const;
    bool SavePng(const std::string& path) const;

private:
    SDL_Surface* surface_ = nullptr;
    struct SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlRenderDevice> device_;
};

// Draws the world's current state once, offscreen, and writes it as a PNG. False (and a log line) on failure.
bool RenderWorldToPng(World& world, int width, int height, const std::string& path,
                      render::RenderSettings settings = {});

// Writes straight RGBA pixels as a PNG. False (and a log line) on failure.
bool SavePng(const render::PixelImage& image, const std::string& path);

// Decodes an encoded image (PNG, JPEG, ...) into pixels; an empty image when the bytes are not one.
render::PixelImage DecodeImage(const void* bytes, size_t size);

}  // namespace platform::sdl
