/*
 * Draws without a window and moves pictures between memory and encoded files. The target stacks
 * three things, a memory surface, a software renderer on it and the render device on that, and its
 * pixels are read straight from the surface once pending drawing is flushed. The free functions
 * build on this: one renders a world through a temporary target, the others encode or decode
 * images through short-lived SDL surfaces.
 */
#include "platform/sdl/offscreen_target.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "platform/log.h"
#include "platform/sdl/font_locator.h"

namespace platform::sdl {

OffscreenTarget::OffscreenTarget(int width, int height, std::shared_ptr<FontCache> fonts) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        Log::Error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error(std::string("cannot make a software renderer: ") + SDL_GetError());
        return;
    }
    if (!fonts) fonts = std::make_shared<FontCache>(LocateFont());
    device_ = std::make_unique<SdlRenderDevice>(renderer_, std::move(fonts));
    // With the surface in hand the device can write pixels itself instead of going through SDL's
    // blending.
    device_->SetSurface(surface_);
}

OffscreenTarget::~OffscreenTarget() {
    // Taken down in reverse order: the device destroys textures made by the renderer, and the
    // renderer draws into the surface.
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

render::PixelImage OffscreenTarget::Capture() const {
    if (!surface_) return {};
    // Drawing may wait in two places, the device's batch and then SDL's own command queue; both
    // are emptied, in this order, or the copy would lack the last shapes.
    device_->Flush();
    SDL_RenderFlush(renderer_);
    render::PixelImage img(surface_->w, surface_->h);
    SDL_LockSurface(surface_);
    // Copied row by row because the surface's pitch may exceed width * 4, while the image's rows
    // are packed.
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(&img.rgba[size_t(y) * size_t(surface_->w) * 4],
                    static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch),
                    size_t(surface_->w) * 4);
    SDL_UnlockSurface(surface_);
    return img;
}

bool OffscreenTarget::SavePng(const std::string& path) const {
    if (!surface_) return false;
    device_->Flush();
    SDL_RenderFlush(renderer_);
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        Log::Error("cannot write " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

bool RenderWorldToPng(World& world, int width, int height, const std::string& path, render::RenderSettings settings) {
    OffscreenTarget target(width, height);
    if (!target.ok()) return false;
    // Layout now measures with the font this target draws with. The metrics belong to the target,
    // so the pointer is cleared before the target goes out of scope.
    render::TextMetrics::SetActive(&target.device().metrics());
    render::SceneRenderer renderer(target.device(), settings);
    renderer.Render(world);
    render::TextMetrics::SetActive(nullptr);
    return target.SavePng(path);
}

bool SavePng(const render::PixelImage& image, const std::string& path) {
    // SDL wants a mutable pointer but the surface only borrows these pixels: saving reads them,
    // and freeing the surface leaves them to the image.
    auto* pixels = const_cast<uint8_t*>(image.rgba.data());
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Error(std::string("cannot wrap the pixels of ") + path + ": " + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) Log::Error("cannot write " + path + ": " + IMG_GetError());
    SDL_FreeSurface(surface);
    return ok;
}

render::PixelImage DecodeImage(const void* bytes, size_t size) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) return {};
    // The 1 hands the stream to SDL_image, which closes it even when decoding fails.
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return {};
    // Whatever layout the file decoded to, such as a palette or 3-byte pixels, becomes 4 bytes in
    // RGBA order, as the row copy below assumes.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    render::PixelImage img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&img.rgba[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace platform::sdl
