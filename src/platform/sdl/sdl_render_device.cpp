#include "platform/sdl/sdl_render_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {
namespace {
Uint8 Byte(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
constexpr uint64_t kKeepFrames = 300;
constexpr size_t kMaxTexts = 1024;

template <class Map>
void Evict(Map& m, uint64_t now, size_t limit) {
    if (m.size() <= limit / 2) return;
    for (auto it = m.begin(); it != m.end();) {
        if (now - it->second.lastUsed > kKeepFrames || m.size() > limit) {
            SDL_DestroyTexture(it->second.texture);
            it = m.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [k, c] : text_) SDL_DestroyTexture(c.texture);
    for (auto& [k, c] : images_) SDL_DestroyTexture(c.texture);
}

Vec2 SdlRenderDevice::pixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

void SdlRenderDevice::Clear(Color c) {
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRenderDevice::TextureFor(const render::PixelImage& image) {
    auto it = images_.find(image.id);
    if (it == images_.end()) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                           image.height);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = images_.emplace(image.id, Cached{t, image.width, image.height, frame_}).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture;
}

void SdlRenderDevice::DrawTriangles(const std::vector<render::Vertex>& vertices, const std::vector<int>& indices,
                                    const render::PixelImage* texture) {
    if (vertices.empty() || indices.empty()) return;
    std::vector<SDL_Vertex> v(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto& s = vertices[i];
        v[i].position = {s.position.x, s.position.y};
        v[i].color = {Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), Byte(s.color.a)};
        v[i].tex_coord = {s.uv.x, s.uv.y};
    }
    SDL_Texture* t = texture && texture->width > 0 ? TextureFor(*texture) : nullptr;
    SDL_RenderGeometry(renderer_, t, v.data(), int(v.size()), indices.data(), int(indices.size()));
}

void SdlRenderDevice::DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) {
    TTF_Font* font = fonts_->At(pixelSize);
    if (!font || utf8.empty()) return;
    const int px = FontCache::PixelSizeOf(pixelSize);
    std::string key = std::to_string(px) + '\x1f';
    key.append(utf8);
    auto it = text_.find(key);
    if (it == text_.end()) {
        // Rendered white, then tinted per draw.
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, std::string(utf8).c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
        Cached c{t, s->w, s->h, frame_};
        SDL_FreeSurface(s);
        if (!t) return;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = text_.emplace(std::move(key), c).first;
    }
    Cached& c = it->second;
    c.lastUsed = frame_;
    SDL_SetTextureColorMod(c.texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(c.texture, Byte(color.a));
    const float k = pixelSize / float(px);
    const SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y), float(c.w) * k, float(c.h) * k};
    SDL_RenderCopyF(renderer_, c.texture, nullptr, &dst);
}

void SdlRenderDevice::SetClip(const render::Rect* pixels) {
    if (!pixels) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int x0 = int(std::floor(pixels->x)), y0 = int(std::floor(pixels->y));
    const SDL_Rect r{x0, y0, std::max(0, int(std::ceil(pixels->x + pixels->w)) - x0),
                     std::max(0, int(std::ceil(pixels->y + pixels->h)) - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderDevice::EndFrame() {
    ++frame_;
    Evict(text_, frame_, kMaxTexts);
    Evict(images_, frame_, kMaxTexts);
}

}  // namespace platform::sdl
