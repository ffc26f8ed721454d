#include "platform/sdl/sdl_render_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::sdl {
namespace {
// The same rounding as lround(clamp(v, 0, 1) * 255): exact for these values, and much cheaper.
Uint8 Byte(float v) { return Uint8(int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f)); }
constexpr uint64_t kKeepFrames = 300;
constexpr size_t kMaxTexts = 1024;

static_assert(sizeof(SDL_Vertex) == 20, "SDL_Vertex is two points and a colour");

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

SDL_Rect RectOf(const render::PixelBox& b) { return {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0}; }

// Where a picture shows anything, as a few boxes: bands of rows cut to what they show, neighbours of about the
// same width merged. A picture mostly clear (the interface's frame over the whole screen) then costs the
// blending of what it shows only.
std::vector<render::PixelBox> ContentOf(const std::vector<uint8_t>& rgba, int w, int h) {
    constexpr int kRows = 16, kMost = 12, kSlack = 16;
    std::vector<render::PixelBox> boxes;
    for (int y0 = 0; y0 < h; y0 += kRows) {
        const int y1 = std::min(h, y0 + kRows);
        int x0 = w, x1 = 0;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = rgba.data() + size_t(y) * size_t(w) * 4;
            int l = 0;
            while (l < x0 && row[size_t(l) * 4 + 3] == 0) ++l;
            if (l < x0) x0 = l;
            int r = w;
            while (r > std::max(x1, x0) && row[size_t(r - 1) * 4 + 3] == 0) --r;
            if (r > x1) x1 = r;
        }
        if (x0 >= x1) continue;
        render::PixelBox b{x0, y0, x1, y1};
        if (!boxes.empty()) {
            render::PixelBox& last = boxes.back();
            if (last.y1 == y0 && std::abs(last.x0 - x0) <= kSlack && std::abs(last.x1 - x1) <= kSlack) {
                last = last.Union(b);
                continue;
            }
        }
        boxes.push_back(b);
    }
    if (boxes.size() > kMost) {
        render::PixelBox all;
        for (const auto& b : boxes) all = all.Union(b);
        boxes.assign(1, all);
    }
    return boxes;
}

// A large rect of solid pixels within a picture (RGBA rows): blending costs the software renderer far more
// than copying, so what is solid is copied and only the rest blended. Grown from the longest solid run of a
// few rows, up and down while the rows stay solid across it; the largest found.
SDL_Rect SolidCore(const std::vector<uint8_t>& rgba, int w, int h) {
    auto solid = [&](int x, int y) { return rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] == 255; };
    auto rowSolid = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (!solid(x, y)) return false;
        return true;
    };
    SDL_Rect best{0, 0, 0, 0};
    for (int seed : {h / 2, h / 4, 3 * h / 4, h / 8, 7 * h / 8}) {
        if (seed < 0 || seed >= h) continue;
        int runX = 0, runW = 0;
        for (int x = 0; x < w;) {
            if (!solid(x, seed)) {
                ++x;
                continue;
            }
            int e = x;
            while (e < w && solid(e, seed)) ++e;
            if (e - x > runW) runX = x, runW = e - x;
            x = e;
        }
        if (runW == 0) continue;
        int y0 = seed, y1 = seed + 1;
        while (y0 > 0 && rowSolid(y0 - 1, runX, runX + runW)) --y0;
        while (y1 < h && rowSolid(y1, runX, runX + runW)) ++y1;
        if (long(runW) * (y1 - y0) > long(best.w) * best.h) best = {runX, y0, runW, y1 - y0};
    }
    return best;
}
}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    blendNow_ = SDL_BLENDMODE_BLEND;
    // Pictures painted over transparency hold premultiplied colour; an accelerated renderer copies them
    // with a blend made for that. The software one cannot, so its pictures are turned back after painting.
    const SDL_BlendMode premultiplied =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (!software_)
        if (SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1)) {
            if (SDL_SetTextureBlendMode(probe, premultiplied) == 0) premultipliedBlend_ = int(premultiplied);
            SDL_DestroyTexture(probe);
        }
}

SdlRenderDevice::~SdlRenderDevice() {
    for (auto& [k, c] : text_) SDL_DestroyTexture(c.texture);
    for (auto& [k, c] : images_) SDL_DestroyTexture(c.texture);
    for (auto& [k, a] : art_) SDL_DestroyTexture(a.texture);
    if (canvas_) SDL_DestroyTexture(canvas_);
    if (background_) SDL_DestroyTexture(background_);
    if (scrolled_) SDL_DestroyTexture(scrolled_);
    if (shapes_) SDL_DestroyTexture(shapes_);
    if (interface_) SDL_DestroyTexture(interface_);
    if (composed_) SDL_DestroyTexture(composed_);
    if (spare_.texture) SDL_DestroyTexture(spare_.texture);
    for (auto& [k, b] : sceneryBands_) SDL_DestroyTexture(b.texture);
}

Vec2 SdlRenderDevice::pixelSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

void SdlRenderDevice::Flush() {
    if (batchIndices_.empty()) return;
    if (batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, batchBlend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    } else {
        const int want = batchBlend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        if (blendNow_ != want) SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(want));
        blendNow_ = want;
    }
    SDL_RenderGeometry(renderer_, batchTexture_, batchVertices_.data(), int(batchVertices_.size()), batchIndices_.data(),
                       int(batchIndices_.size()));
    batchVertices_.clear();
    batchIndices_.clear();
}

void SdlRenderDevice::Clear(Color c) {
    Flush();
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderClear(renderer_);
}

SDL_Texture* SdlRenderDevice::TextureFor(const render::PixelImage& image, bool* opaque) {
    auto it = images_.find(image.id);
    if (it == images_.end()) {
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                           image.height);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
        bool solid = true;
        for (size_t i = 3; i < image.rgba.size() && solid; i += 4) solid = image.rgba[i] == 255;
        Cached c;
        c.texture = t, c.w = image.width, c.h = image.height, c.lastUsed = frame_, c.opaque = solid;
        it = images_.emplace(image.id, std::move(c)).first;
    }
    it->second.lastUsed = frame_;
    *opaque = it->second.opaque;
    return it->second.texture;
}

void SdlRenderDevice::Batch(const render::Vertex* v, int n, const int* idx, int m, SDL_Texture* texture, bool blend) {
    if (texture != batchTexture_ || blend != batchBlend_) {
        Flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    const int base = int(batchVertices_.size());
    for (int i = 0; i < n; ++i) {
        const auto& s = v[i];
        batchVertices_.push_back({{s.position.x, s.position.y},
                                  {Byte(s.color.r), Byte(s.color.g), Byte(s.color.b), Byte(s.color.a)},
                                  {s.uv.x, s.uv.y}});
    }
    for (int i = 0; i < m; ++i) batchIndices_.push_back(base + idx[i]);
}

void SdlRenderDevice::DrawTriangles(const render::Vertex* vertices, int n, const int* indices, int m,
                                    const render::PixelImage* texture) {
    if (n <= 0 || m <= 0) return;
    bool opaqueTexture = true;
    SDL_Texture* t = texture && texture->width > 0 ? TextureFor(*texture, &opaqueTexture) : nullptr;
    if (texture && texture->width > 0 && !t) return;
    bool blend = !opaqueTexture;
    for (int i = 0; i < n && !blend; ++i) blend = Byte(vertices[i].color.a) != 255;
    if (blend && software_ && !t && m > 6) return DrawSeeThroughShape(vertices, n, indices, m);
    Batch(vertices, n, indices, m, t, blend);
    // The software renderer blends a call of several translucent shapes a little differently from the same
    // shapes one call each; opaque ones come out the same either way.
    if (blend && software_) Flush();
}

void SdlRenderDevice::SetClipBox(const render::PixelBox* box) {
    Flush();
    clip_ = box ? *box : render::PixelBox{};
    if (box) {
        const SDL_Rect r = RectOf(*box);
        SDL_RenderSetClipRect(renderer_, &r);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void SdlRenderDevice::DrawSeeThroughShape(const render::Vertex* v, int n, const int* idx, int m) {
    // The software renderer blends a see-through triangle by drawing it into a surface of its own, made and
    // freed for it, and blending that down. A shape's triangles never overlap, so the whole shape is filled
    // into one such picture and blended down at once: the same pixels for a fraction of the work.
    Flush();
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    int w = 0, h = 0;
    if (target) SDL_QueryTexture(target, nullptr, nullptr, &w, &h);
    else SDL_GetRendererOutputSize(renderer_, &w, &h);
    float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, v[i].position.x), y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x), y1 = std::max(y1, v[i].position.y);
    }
    render::PixelBox box{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 2, int(std::ceil(y1)) + 2};
    box = box.Intersect({0, 0, w, h});
    if (!clip_.Empty()) box = box.Intersect(clip_);
    if (box.Empty()) return;
    int sw = 0, sh = 0;
    if (!shapes_ || SDL_QueryTexture(shapes_, nullptr, nullptr, &sw, &sh) != 0 || sw < w || sh < h) {
        if (shapes_) SDL_DestroyTexture(shapes_);
        shapes_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, std::max(w, sw), std::max(h, sh));
        if (!shapes_) return Batch(v, n, idx, m, nullptr, true);
    }
    const SDL_Rect r = RectOf(box);
    // Filled here as SDL fills them, a row's run of each triangle at a time instead of testing every pixel of
    // its bounding box, then blended down as SDL blends the picture it would have filled.
    shapePixels_.assign(size_t(r.w) * size_t(r.h) * 4, 0);
    FillShape(v, idx, m, box, shapePixels_.data());
    if (const uint32_t f = BlitFormat()) {
        MakeTerms(shapeTerms_, shapePixels_.data(), r.w, r.h, f);
        Blit(shapeTerms_, r.w, r.h, r.x, r.y);
        return;
    }
    SDL_UpdateTexture(shapes_, &r, shapePixels_.data(), r.w * 4);
    SDL_SetTextureBlendMode(shapes_, SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(renderer_, shapes_, &r, &r);
}

void SdlRenderDevice::FillShape(const render::Vertex* v, const int* idx, int m, const render::PixelBox& box, uint8_t* rgba) {
    // SDL's software fill: each corner cut to whole pixels and doubled (half pixels), each pixel whose centre
    // lies inside (by the top-left rule) given the corners' colour, or their mix when they differ.
    struct Point {
        int64_t x, y;
    };
    auto cross = [](Point a, Point b, int64_t cx, int64_t cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); };
    auto topLeft = [](Point a, Point b, bool clockwise) {
        if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
        return (a.y == b.y && b.x < a.x) || a.y < b.y;
    };
    auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };  // b > 0
    const int bw = box.x1 - box.x0;
    for (int k = 0; k + 2 < m; k += 3) {
        Point d[3];
        Uint8 c[3][4];
        for (int j = 0; j < 3; ++j) {
            const render::Vertex& p = v[idx[k + j]];
            d[j] = {int64_t(int(p.position.x)) * 2, int64_t(int(p.position.y)) * 2};
            c[j][0] = Byte(p.color.r), c[j][1] = Byte(p.color.g), c[j][2] = Byte(p.color.b), c[j][3] = Byte(p.color.a);
        }
        int64_t area = cross(d[0], d[1], d[2].x, d[2].y);
        if (area == 0) continue;
        const bool uniform = std::memcmp(c[0], c[1], 4) == 0 && std::memcmp(c[1], c[2], 4) == 0;
        const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
        const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
        const render::PixelBox rect = render::PixelBox{int(minX >> 1), int(minY >> 1), int(minX >> 1) + int((maxX - minX) >> 1),
                                                       int(minY >> 1) + int((maxY - minY) >> 1)}.Intersect(box);
        if (rect.Empty()) continue;
        const bool clockwise = area > 0;
        area = std::abs(area);
        const int sign = clockwise ? 1 : -1;
        // Steps of the three edge functions a pixel across and a row down.
        const int64_t sx[3] = {sign * (d[1].y - d[2].y) * 2, sign * (d[2].y - d[0].y) * 2, sign * (d[0].y - d[1].y) * 2};
        const int64_t sy[3] = {sign * (d[2].x - d[1].x) * 2, sign * (d[0].x - d[2].x) * 2, sign * (d[1].x - d[0].x) * 2};
        const int64_t px = int64_t(rect.x0) * 2 + 1, py = int64_t(rect.y0) * 2 + 1;
        int64_t row[3] = {sign * cross(d[1], d[2], px, py), sign * cross(d[2], d[0], px, py), sign * cross(d[0], d[1], px, py)};
        const int64_t bias[3] = {topLeft(d[1], d[2], clockwise) ? 0 : -1, topLeft(d[2], d[0], clockwise) ? 0 : -1,
                                 topLeft(d[0], d[1], clockwise) ? 0 : -1};
        const int w = rect.x1 - rect.x0;
        for (int y = rect.y0; y < rect.y1; ++y, row[0] += sy[0], row[1] += sy[1], row[2] += sy[2]) {
            // Where all three are at least zero: each bounds the run from one side.
            int64_t lo = 0, hi = w - 1;
            for (int i = 0; i < 3 && lo <= hi; ++i) {
                const int64_t a = row[i] + bias[i];
                if (sx[i] == 0) {
                    if (a < 0) hi = -1;
                } else if (sx[i] > 0) {
                    lo = std::max(lo, -floorDiv(a, sx[i]));  // a + s x >= 0  <=>  x >= ceil(-a / s)
                } else {
                    hi = std::min(hi, floorDiv(a, -sx[i]));
                }
            }
            uint8_t* out = rgba + (size_t(y - box.y0) * size_t(bw) + size_t(rect.x0 - box.x0)) * 4;
            for (int64_t x = lo; x <= hi; ++x) {
                uint8_t* o = out + x * 4;
                if (uniform) {
                    std::memcpy(o, c[0], 4);
                    continue;
                }
                const int64_t w0 = row[0] + sx[0] * x, w1 = row[1] + sx[1] * x, w2 = row[2] + sx[2] * x;
                for (int ch = 0; ch < 4; ++ch) o[ch] = uint8_t(int((w0 * c[0][ch] + w1 * c[1][ch] + w2 * c[2][ch]) / area));
            }
        }
    }
}

SdlRenderDevice::Cached* SdlRenderDevice::TextFor(std::string_view utf8, float pixelSize, Color color, Color outline) {
    TTF_Font* font = fonts_->At(pixelSize);
    if (!font || utf8.empty()) return nullptr;
    const int px = FontCache::PixelSizeOf(pixelSize);
    const SDL_Color ink{Byte(color.r), Byte(color.g), Byte(color.b), 255};
    const bool ringed = outline.a > 0;
    const SDL_Color ring{Byte(outline.r), Byte(outline.g), Byte(outline.b), 255};
    key_.assign(reinterpret_cast<const char*>(&px), sizeof px);
    key_.append(reinterpret_cast<const char*>(&ink), 3);
    key_.push_back(ringed ? 1 : 0);
    if (ringed) key_.append(reinterpret_cast<const char*>(&ring), 3);
    key_.append(utf8);
    auto it = text_.find(key_);
    if (it == text_.end()) {
        // Rendered in its own colour: a tinted copy would take SDL's slowest path.
        const std::string text(utf8);
        SDL_Surface* s = nullptr;
        if (ringed) {
            // The outline is the font's own, a pixel wide, with the glyphs blended over it a pixel in.
            TTF_SetFontOutline(font, 1);
            s = TTF_RenderUTF8_Blended(font, text.c_str(), ring);
            TTF_SetFontOutline(font, 0);
            if (SDL_Surface* glyphs = s ? TTF_RenderUTF8_Blended(font, text.c_str(), ink) : nullptr) {
                SDL_Rect at{1, 1, glyphs->w, glyphs->h};
                SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
                SDL_BlitSurface(glyphs, nullptr, s, &at);
                SDL_FreeSurface(glyphs);
            }
        } else {
            s = TTF_RenderUTF8_Blended(font, text.c_str(), ink);
        }
        if (!s) return nullptr;
        // In the pictures' order of channels, so SDL blends it down as it does them, and so can Blit.
        Cached c;
        c.w = s->w, c.h = s->h, c.lastUsed = frame_;
        std::vector<uint8_t> rgba(size_t(s->w) * size_t(s->h) * 4);
        SDL_Texture* t = nullptr;
        if (SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_RGBA32, rgba.data(), s->w * 4) == 0)
            if ((t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, s->w, s->h)))
                SDL_UpdateTexture(t, nullptr, rgba.data(), s->w * 4);
        SDL_FreeSurface(s);
        if (!t) return nullptr;
        c.texture = t;
        if (software_ && long(c.w) * c.h <= kMostBlitted) c.rgba = std::move(rgba);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        it = text_.emplace(key_, std::move(c)).first;
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

Vec2 SdlRenderDevice::TextRunSize(std::string_view utf8, float pixelSize) {
    TTF_Font* font = fonts_->At(pixelSize);
    if (!font || utf8.empty()) return RenderDevice::TextRunSize(utf8, pixelSize);
    const int px = FontCache::PixelSizeOf(pixelSize);
    key_.assign(reinterpret_cast<const char*>(&px), sizeof px);
    key_.append(utf8);
    auto it = textSizes_.find(key_);
    if (it == textSizes_.end()) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, std::string(utf8).c_str(), &w, &h);
        h = std::max(h, TTF_FontHeight(font));
        if (textSizes_.size() > 4 * kMaxTexts) textSizes_.clear();
        it = textSizes_.emplace(key_, Vec2{float(w), float(h)}).first;
    }
    return {it->second.x + 1, it->second.y + 1};
}

void SdlRenderDevice::DrawOutlinedTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color, Color outline) {
    Flush();
    Cached* c = TextFor(utf8, pixelSize, color, outline);
    if (!c) return;
    const SDL_Rect dst{int(std::lround(topLeft.x)) - 1, int(std::lround(topLeft.y)) - 1, c->w, c->h};
    if (Byte(color.a) == 255 && BlitText(*c, dst.x, dst.y)) return;
    SDL_SetTextureAlphaMod(c->texture, Byte(color.a));
    SDL_RenderCopy(renderer_, c->texture, nullptr, &dst);
}

void SdlRenderDevice::DrawTextRun(std::string_view utf8, float pixelSize, Vec2 topLeft, Color color) {
    Flush();
    Cached* c = TextFor(utf8, pixelSize, color);
    if (!c) return;
    // At its own size on whole pixels: every glyph's hinted strokes land on pixels as the font placed them.
    const SDL_Rect dst{int(std::lround(topLeft.x)), int(std::lround(topLeft.y)), c->w, c->h};
    if (Byte(color.a) == 255 && BlitText(*c, dst.x, dst.y)) return;
    SDL_SetTextureAlphaMod(c->texture, Byte(color.a));
    SDL_RenderCopy(renderer_, c->texture, nullptr, &dst);
}

render::ArtId SdlRenderDevice::CreateArt(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) return 0;
    const render::ArtId id = nextArt_++;
    Art art;
    art.texture = t, art.w = width, art.h = height;
    art_[id] = std::move(art);
    return id;
}

void SdlRenderDevice::DestroyArt(render::ArtId id) {
    auto it = art_.find(id);
    if (it == art_.end()) return;
    Flush();
    SDL_DestroyTexture(it->second.texture);
    art_.erase(it);
}

void SdlRenderDevice::PaintArt(render::ArtId id, const render::CommandList& what, Vec2 offset) {
    auto it = art_.find(id);
    if (it == art_.end()) return;
    const Art& art = it->second;
    Flush();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, art.texture);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    blendNow_ = SDL_BLENDMODE_NONE;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    what.PlayInto(*this, offset);
    Flush();
    it->second.opaque = false;
    it->second.premultiplied.clear();
    // A large picture (a window's) keeps what it was painted from: the interface it will join at rest is
    // painted ahead from it (see PaintSpareAhead).
    const Vec2 screen = pixelSize();
    it->second.painted.Reset();
    if (long(art.w) * art.h * 8 >= long(screen.x * screen.y)) it->second.painted.Append(what);
    it->second.blit.format = 0;
    if (!premultipliedBlend_) {
        // Blending over transparency leaves premultiplied colour; turn it back into plain colour, so the
        // ordinary blend puts the picture down as its shapes would have gone down one by one. A picture
        // solid all over is copied without blending.
        static thread_local std::vector<uint8_t> pixels;
        pixels.resize(size_t(art.w) * size_t(art.h) * 4);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), art.w * 4) == 0) {
            bool solid = true, changed = false;
            for (size_t i = 0; i < pixels.size(); i += 4) {
                const unsigned a = pixels[i + 3];
                if (a == 255) continue;
                solid = false;
                if (a == 0) continue;
                changed = true;
                for (int k = 0; k < 3; ++k) pixels[i + size_t(k)] = Uint8(std::min(255u, (pixels[i + size_t(k)] * 255u + a / 2) / a));
            }
            if (changed) SDL_UpdateTexture(art.texture, nullptr, pixels.data(), art.w * 4);
            it->second.opaque = solid;
            const SDL_Rect core = solid ? SDL_Rect{0, 0, 0, 0} : SolidCore(pixels, art.w, art.h);
            // Worth it only for a good part of a large picture: every copy is a call of its own.
            const bool worth = long(core.w) * core.h * 2 >= long(art.w) * art.h && long(core.w) * core.h >= 16384;
            it->second.coreX = core.x, it->second.coreY = core.y;
            it->second.coreW = worth ? core.w : 0, it->second.coreH = worth ? core.h : 0;
            it->second.content = solid ? std::vector<render::PixelBox>{} : ContentOf(pixels, art.w, art.h);
        }
    }
    SDL_SetRenderTarget(renderer_, previous);
}

void SdlRenderDevice::DrawArt(render::ArtId id, Vec2 topLeft, float alpha, Vec2 size) {
    auto it = art_.find(id);
    if (it == art_.end()) return;
    Flush();
    const Art& art = it->second;
    const Uint8 a = Byte(alpha);
    if (premultipliedBlend_) {
        SDL_SetTextureBlendMode(art.texture, SDL_BlendMode(premultipliedBlend_));
        SDL_SetTextureColorMod(art.texture, a, a, a);
    } else {
        SDL_SetTextureBlendMode(art.texture, art.opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureAlphaMod(art.texture, a);
    const int x = int(topLeft.x), y = int(topLeft.y);
    const bool scaled = size.x > 0 && size.y > 0 && (int(size.x) != art.w || int(size.y) != art.h);
    if (!scaled && a == 255 && !premultipliedBlend_ && BlitArt(it->second, x, y)) return;
    if (scaled) {
        // Scaled (a window growing open): copied whole, smoothed.
        SDL_SetTextureScaleMode(art.texture, SDL_ScaleModeLinear);
        const SDL_Rect dst{x, y, int(size.x), int(size.y)};
        SDL_RenderCopy(renderer_, art.texture, nullptr, &dst);
        SDL_SetTextureScaleMode(art.texture, SDL_ScaleModeNearest);
        return;
    }
    if (!premultipliedBlend_ && !art.opaque) {
        // Only where it shows anything, and its solid core copied without blending.
        const render::PixelBox core{art.coreX, art.coreY, art.coreX + art.coreW, art.coreY + art.coreH};
        const bool cored = a == 255 && art.coreW > 0;
        artPieces_.clear();
        if (art.content.empty()) artPieces_.push_back({0, 0, art.w, art.h});
        else artPieces_ = art.content;
        if (cored) CutOut(artPieces_, core);
        for (const render::PixelBox& p : artPieces_) {
            const SDL_Rect from = RectOf(p), to{x + p.x0, y + p.y0, from.w, from.h};
            SDL_RenderCopy(renderer_, art.texture, &from, &to);
        }
        if (cored) {
            SDL_SetTextureBlendMode(art.texture, SDL_BLENDMODE_NONE);
            const SDL_Rect from = RectOf(core), to{x + core.x0, y + core.y0, from.w, from.h};
            SDL_RenderCopy(renderer_, art.texture, &from, &to);
        }
        return;
    }
    const SDL_Rect dst{x, y, art.w, art.h};
    SDL_RenderCopy(renderer_, art.texture, nullptr, &dst);
}

void SdlRenderDevice::Redraw(const render::CommandList& frame, const render::PixelBox& box, size_t from, size_t to,
                             SDL_Texture* under) {
    const Vec2 size = pixelSize();
    const bool whole = box.x0 <= 0 && box.y0 <= 0 && box.x1 >= int(size.x) && box.y1 >= int(size.y);
    const SDL_Rect clip = RectOf(box);
    if (!whole) SetClipBox(&box);
    if (under) {
        SDL_SetTextureBlendMode(under, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, under, &clip, &clip);
    }
    using Kind = render::CommandList::Command::Kind;
    const auto& commands = frame.commands();
    to = std::min(to, commands.size());
    // The solid parts of pictures copied later (FindCovers) cover what is drawn before them there: the
    // scenery under the storeys, the sky behind the tower. Each command leaves out what they cover (a picture
    // copied in the pieces left, a shape or a text wholly covered not at all); only pictures drawn in this
    // pass cover, and only those over the box.
    boxCovers_.clear();
    auto drawn = [&](size_t i) { return !only_ || i >= only_->size() || (*only_)[i]; };
    for (const auto& cover : covers_)
        if (cover.first >= from && cover.first < to && drawn(cover.first) && cover.second.Intersects(box)) boxCovers_.push_back(cover);
    size_t firstCover = 0;  // covers_[firstCover..] lie after the command drawn now
    render::PixelBox clipped;  // the command clip set now on top of the box's
    for (size_t i = from; i < to; ++i) {
        const auto& c = commands[i];
        if (!c.box.Intersects(box) || !drawn(i)) continue;
        while (firstCover < boxCovers_.size() && boxCovers_[firstCover].first <= i) ++firstCover;
        const render::PixelBox shows = c.box.Intersect(box);
        bool covered = false;
        pieces_.assign(1, shows);
        for (size_t k = firstCover; k < boxCovers_.size() && !covered; ++k) {
            const render::PixelBox& cover = boxCovers_[k].second;
            if (!cover.Intersects(shows)) continue;
            covered = cover.Intersect(shows) == shows;
            if (c.kind == Kind::Art && c.clip.Empty() && pieces_.size() <= 8) CutOut(pieces_, cover);
        }
        // A clear under a solid picture that covers the whole box is left out too.
        if (covered || (c.kind != Kind::Clear && pieces_.empty())) continue;
        if (c.kind == Kind::Art && c.clip.Empty() && !(pieces_.size() == 1 && pieces_[0] == shows) && pieces_.size() <= 8) {
            for (const render::PixelBox& piece : pieces_) {
                SetClipBox(&piece);
                DrawArt(c.art, c.at, c.alpha, c.extent);
            }
            clipped = {-1, -1, 0, 0};  // set again for the next command
            continue;
        }
        if (!(c.clip == clipped)) {
            clipped = c.clip;
            const render::PixelBox both = clipped.Empty() ? box : box.Intersect(clipped);
            if (clipped.Empty() && whole) SetClipBox(nullptr);
            else SetClipBox(&both);
        }
        switch (c.kind) {
            case Kind::Clear:
                if (whole) {
                    Clear(c.color);
                } else {
                    // A clear ignores the clip; fill the box instead.
                    Flush();
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                    blendNow_ = SDL_BLENDMODE_NONE;
                    SDL_SetRenderDrawColor(renderer_, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a));
                    SDL_RenderFillRect(renderer_, &clip);
                }
                break;
            case Kind::Triangles:
                DrawTriangles(frame.VerticesOf(c), int(c.count), frame.IndicesOf(c), int(c.indexCount), c.image);
                break;
            case Kind::Text:
                if (c.outline.a > 0) DrawOutlinedTextRun(frame.TextOf(c), c.size, c.at, c.color, c.outline);
                else DrawTextRun(frame.TextOf(c), c.size, c.at, c.color);
                break;
            case Kind::Art: DrawArt(c.art, c.at, c.alpha, c.extent); break;
        }
    }
    Flush();
    if (!whole || !clipped.Empty()) SetClipBox(nullptr);
}

void SdlRenderDevice::FindCovers(const render::CommandList& frame) {
    covers_.clear();
    const auto& commands = frame.commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto& c = commands[i];
        if (c.kind != render::CommandList::Command::Kind::Art || c.alpha < 1 || !c.clip.Empty()) continue;
        const auto it = art_.find(c.art);
        if (it == art_.end()) continue;
        const Art& a = it->second;
        if (int(c.extent.x) != a.w || int(c.extent.y) != a.h) continue;  // scaled
        const int x = int(c.at.x), y = int(c.at.y);
        if (a.opaque) covers_.push_back({i, {x, y, x + a.w, y + a.h}});
        else if (a.coreW > 0) covers_.push_back({i, {x + a.coreX, y + a.coreY, x + a.coreX + a.coreW, y + a.coreY + a.coreH}});
    }
}

void SdlRenderDevice::CutOut(std::vector<render::PixelBox>& pieces, const render::PixelBox& hole) {
    cut_.clear();
    for (const render::PixelBox& p : pieces) {
        if (!p.Intersects(hole)) {
            cut_.push_back(p);
            continue;
        }
        const render::PixelBox h = p.Intersect(hole);
        const render::PixelBox parts[] = {{p.x0, p.y0, p.x1, h.y0}, {p.x0, h.y1, p.x1, p.y1}, {p.x0, h.y0, h.x0, h.y1}, {h.x1, h.y0, p.x1, h.y1}};
        for (const render::PixelBox& part : parts)
            if (!part.Empty()) cut_.push_back(part);
    }
    pieces.swap(cut_);
}

bool SdlRenderDevice::Target(SDL_Texture*& texture, int w, int h, uint32_t format) {
    if (!format) format = SDL_PIXELFORMAT_RGBA32;
    int tw = 0, th = 0;
    uint32_t tf = 0;
    if (texture && SDL_QueryTexture(texture, &tf, nullptr, &tw, &th) == 0 && tw == w && th == h && tf == format) return false;
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    return true;
}

uint32_t SdlRenderDevice::RingFormat() const {
    // The target's own where its pixels are given: the kept background is then copied to it, and the rows drawn
    // on it copied back, without turning every pixel over, and it is drawn into as the target is.
    if (!software_ || !surface_) return SDL_PIXELFORMAT_RGBA32;
    const uint32_t f = surface_->format->format;
    return f == SDL_PIXELFORMAT_BGRA32 || f == SDL_PIXELFORMAT_RGB888 ? f : uint32_t(SDL_PIXELFORMAT_RGBA32);
}

bool SdlRenderDevice::ScrollBackground(const render::CommandList& frame, size_t back, size_t backBefore, int mx, int my,
                                       bool onTarget) {
    // The view scrolled: the last background, moved as the world moved, is the new one but for the strip that
    // came into view and what changed besides (a fire, a cloud); it is copied so and only those are drawn.
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y);
    const render::PixelBox screen{0, 0, w, h};
    if (std::abs(mx) >= w / 2 || std::abs(my) >= h / 2) return false;
    backgroundDirty_.clear();
    if (!render::DiffFrames(last_, frame, backgroundDirty_, 48, 0, backBefore, 0, back, {float(mx), float(my)}))
        return false;
    if (mx == 0) {
        // The picture is a ring of rows: scrolling turns it, the rows that came into view drawn where they
        // now fall in it, and nothing is moved.
        ring_ = ((ring_ - my) % h + h) % h;
        if (my > 0) backgroundDirty_.push_back({0, 0, w, my});
        if (my < 0) backgroundDirty_.push_back({0, h + my, w, h});
        if (onTarget) {
            keptOnTarget_.clear();
            for (const render::PixelBox& d : backgroundDirty_)
                if (const render::PixelBox b = d.Intersect(screen); !b.Empty()) keptOnTarget_.push_back(b);
            return true;
        }
        SDL_SetRenderTarget(renderer_, background_);
        for (const render::PixelBox& d : backgroundDirty_)
            if (const render::PixelBox b = d.Intersect(screen); !b.Empty()) RedrawKept(frame, b, back);
        SDL_SetRenderTarget(renderer_, nullptr);
        return true;
    }
    if (ring_ != 0) return false;  // a sideways scroll of a turned ring: drawn again whole
    Target(scrolled_, w, h, RingFormat());
    if (!scrolled_) return false;
    if (my > 0) backgroundDirty_.push_back({0, 0, w, my});
    if (my < 0) backgroundDirty_.push_back({0, h + my, w, h});
    if (mx > 0) backgroundDirty_.push_back({0, 0, mx, h});
    if (mx < 0) backgroundDirty_.push_back({w + mx, 0, w, h});
    SDL_SetRenderTarget(renderer_, scrolled_);
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
    const SDL_Rect to{mx, my, w, h};
    SDL_RenderCopy(renderer_, background_, nullptr, &to);
    for (const render::PixelBox& d : backgroundDirty_)
        if (const render::PixelBox b = d.Intersect(screen); !b.Empty()) Redraw(frame, b, 0, back);
    SDL_SetRenderTarget(renderer_, nullptr);
    std::swap(background_, scrolled_);
    return true;
}

namespace {
constexpr int kInterfaceRows = 16;
enum : uint8_t { kNothing, kSeeThrough, kSolid };

// A channel of premultiplied colour at alpha a (1 to 254) turned back into plain colour, as a table by value.
const uint8_t* Unpremultiplied(unsigned a) {
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(256 * 256);
        for (unsigned al = 1; al < 256; ++al)
            for (unsigned v = 0; v < 256; ++v) t[al * 256 + v] = Uint8(std::min(255u, (v * 255u + al / 2) / al));
        return t;
    }();
    return table.data() + a * 256;
}
}  // namespace

void SdlRenderDevice::PaintInterface(const render::CommandList& frame, size_t from, size_t to, const std::vector<render::PixelBox>& boxes) {
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y);
    const render::PixelBox screen{0, 0, w, h};
    if (interfaceAlpha_.size() != size_t(w) * size_t(h)) {
        interfaceAlpha_.assign(size_t(w) * size_t(h), 0);
        interfaceColumns_.assign(size_t((h + kInterfaceRows - 1) / kInterfaceRows) * size_t(w), kNothing);
        interfaceRuns_.clear();
    }
    bool spread = false;
    SDL_SetRenderTarget(renderer_, interface_);
    for (const render::PixelBox& d : boxes) {
        const render::PixelBox b = d.Intersect(screen);
        if (b.Empty()) continue;
        const SDL_Rect r = RectOf(b);
        Flush();
        SDL_RenderSetClipRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        blendNow_ = SDL_BLENDMODE_NONE;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderFillRect(renderer_, &r);
        SDL_RenderSetClipRect(renderer_, nullptr);
        Redraw(frame, b, from, to);
        // Blending over transparency leaves premultiplied colour: turned back into plain colour, so the
        // picture blended down gives what its commands drawn one by one would have (as a kept picture does).
        readBack_.resize(size_t(r.w) * size_t(r.h) * 4);
        if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, readBack_.data(), r.w * 4) != 0) continue;
        bool changed = false;
        for (int y = 0; y < r.h; ++y) {
            uint8_t* row = readBack_.data() + size_t(y) * size_t(r.w) * 4;
            uint8_t* alpha = interfaceAlpha_.data() + size_t(r.y + y) * size_t(w) + size_t(r.x);
            for (int x = 0; x < r.w; ++x) {
                uint8_t* p = row + size_t(x) * 4;
                const unsigned a = p[3];
                alpha[x] = uint8_t(a);
                if (a == 255 || a == 0) continue;
                changed = true;
                const uint8_t* plain = Unpremultiplied(a);
                for (int k = 0; k < 3; ++k) p[k] = plain[p[k]];
            }
        }
        if (changed) SDL_UpdateTexture(interface_, &r, readBack_.data(), r.w * 4);
        if (surface_) KeepInterfaceTerms(b, w, h);
        // What each column of each band it touches shows now.
        for (int band = r.y / kInterfaceRows; band * kInterfaceRows < r.y + r.h; ++band) {
            uint8_t* kinds = interfaceColumns_.data() + size_t(band) * size_t(w);
            const int y0 = band * kInterfaceRows, y1 = std::min(h, y0 + kInterfaceRows);
            for (int x = r.x; x < r.x + r.w; ++x) {
                bool none = true, solid = true;
                for (int y = y0; y < y1; ++y) {
                    const uint8_t a = interfaceAlpha_[size_t(y) * size_t(w) + size_t(x)];
                    none = none && a == 0;
                    solid = solid && a == 255;
                }
                kinds[x] = none ? kNothing : solid ? kSolid : kSeeThrough;
            }
        }
        spread = true;
    }
    if (spread) SpreadInterface(w, h);
    SDL_SetRenderTarget(renderer_, nullptr);
}

void SdlRenderDevice::SpreadInterface(int w, int h) {
    // Each band's columns as runs of one kind: a short solid run is blended with its neighbours and a short
    // gap blended over, since every copy is a call of its own. Runs of the same columns and kind in
    // neighbouring bands are one rect; see-through ones of about the same columns too (blending a solid or a
    // clear pixel gives what copying or leaving it gives).
    constexpr int kShortest = 24, kSlack = 16;
    const int bands = (h + kInterfaceRows - 1) / kInterfaceRows;
    interfaceRuns_.clear();
    size_t open = 0;  // interfaceRuns_[open..] end at the band before this one
    std::vector<std::pair<render::PixelBox, bool>>& runs = bandRuns_;
    for (int band = 0; band < bands; ++band) {
        const uint8_t* kinds = interfaceColumns_.data() + size_t(band) * size_t(w);
        const int y0 = band * kInterfaceRows, y1 = std::min(h, y0 + kInterfaceRows);
        runs.clear();
        for (int x = 0; x < w;) {
            int e = x + 1;
            while (e < w && kinds[e] == kinds[x]) ++e;
            const uint8_t kind = kinds[x];
            const bool shortRun = e - x < kShortest;
            if (kind == kNothing && (!shortRun || runs.empty() || e == w)) {
                x = e;
                continue;
            }
            const bool solid = kind == kSolid && !shortRun;
            if (!runs.empty() && !runs.back().second && !solid && runs.back().first.x1 == x) runs.back().first.x1 = e;
            else runs.push_back({{x, y0, e, y1}, solid});
            x = e;
        }
        const size_t ended = interfaceRuns_.size();
        for (auto& [b, solid] : runs) {
            bool joined = false;
            for (size_t k = open; k < ended && !joined; ++k) {
                auto& [o, oSolid] = interfaceRuns_[k];
                if (o.y1 != y0 || oSolid != solid) continue;
                if (solid ? (o.x0 == b.x0 && o.x1 == b.x1) : (std::abs(o.x0 - b.x0) <= kSlack && std::abs(o.x1 - b.x1) <= kSlack)) {
                    o.x0 = std::min(o.x0, b.x0), o.x1 = std::max(o.x1, b.x1), o.y1 = y1;
                    joined = true;
                }
            }
            if (!joined) interfaceRuns_.push_back({b, solid});
        }
        // Those not carried on to this band are done with; keep the ones ending here next to the end.
        std::stable_partition(interfaceRuns_.begin() + long(open), interfaceRuns_.end(),
                              [&](const auto& r) { return r.first.y1 != y1; });
        while (open < interfaceRuns_.size() && interfaceRuns_[open].first.y1 != y1) ++open;
    }
}

void SdlRenderDevice::CopyInterface(const render::PixelBox& box) {
    // Only where it shows anything: its solid rects copied, the rest blended.
    Flush();
    if (BlendInterfaceInto(box)) return;
    SDL_SetTextureAlphaMod(interface_, 255);
    for (const auto& [run, solid] : interfaceRuns_) {
        const render::PixelBox b = run.Intersect(box);
        if (b.Empty()) continue;
        SDL_SetTextureBlendMode(interface_, solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_Rect r = RectOf(b);
        SDL_RenderCopy(renderer_, interface_, &r, &r);
    }
}

namespace {
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Words8 = uint16_t __attribute__((vector_size(16)));

// Over a row of the target, each pixel becomes term + (pixel * weight >> 8) channel by channel: four at a time.
void BlendRow(const uint8_t* term, const uint16_t* weight, uint8_t* dst, int n) {
    using Bytes8 = uint8_t __attribute__((vector_size(8)));
    int x = 0;
#if defined(__SSE2__)
    // Each pixel's weight spread over its four channels by unpacking, which the generic form below compiles
    // to a word at a time.
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x * 4));
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(term + x * 4));
        __m128i m = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight + x));
        m = _mm_unpacklo_epi16(m, m);
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(m, m)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(m, m)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x * 4), _mm_add_epi8(t, _mm_packus_epi16(lo, hi)));
    }
#endif
    for (; x + 4 <= n; x += 4) {
        Bytes16 t, d;
        Words8 m;
        std::memcpy(&t, term + x * 4, 16);
        std::memcpy(&d, dst + x * 4, 16);
        std::memcpy(&m, weight + x, 8);
        const Words8 lo = __builtin_convertvector(__builtin_shufflevector(d, d, 0, 1, 2, 3, 4, 5, 6, 7), Words8) *
                          __builtin_shufflevector(m, m, 0, 0, 0, 0, 1, 1, 1, 1);
        const Words8 hi = __builtin_convertvector(__builtin_shufflevector(d, d, 8, 9, 10, 11, 12, 13, 14, 15), Words8) *
                          __builtin_shufflevector(m, m, 2, 2, 2, 2, 3, 3, 3, 3);
        const Bytes8 l = __builtin_convertvector(lo >> 8, Bytes8), h = __builtin_convertvector(hi >> 8, Bytes8);
        const Bytes16 out = t + __builtin_shufflevector(l, h, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        std::memcpy(dst + x * 4, &out, 16);
    }
    for (; x < n; ++x)
        for (int k = 0; k < 4; ++k) dst[x * 4 + k] = uint8_t(term[x * 4 + k] + (dst[x * 4 + k] * weight[x] >> 8));
}
}  // namespace

void SdlRenderDevice::KeepInterfaceTerms(const render::PixelBox& box, int w, int h) {
    const SDL_Rect r = RectOf(box);
    // SDL blends a pixel of colour s and alpha a over d as (s * a >> 8) + (d * (255 - a) >> 8) a channel (the
    // alpha channel's own weighed by 255), copies a solid one and leaves a clear one: the first part and the
    // weight of d (256 for a clear pixel) are worked out here once, in the target's order of channels.
    const uint32_t f = surface_->format->format;
    const bool swap = f == SDL_PIXELFORMAT_BGRA32 || f == SDL_PIXELFORMAT_RGB888;
    if (interfaceTerms_.size() != size_t(w) * size_t(h) * 4) {
        interfaceTerms_.assign(size_t(w) * size_t(h) * 4, 0);
        interfaceWeights_.assign(size_t(w) * size_t(h), 256);
    }
    for (int y = 0; y < r.h; ++y) {
        const uint8_t* row = readBack_.data() + size_t(y) * size_t(r.w) * 4;
        uint8_t* term = interfaceTerms_.data() + (size_t(r.y + y) * size_t(w) + size_t(r.x)) * 4;
        uint16_t* weight = interfaceWeights_.data() + size_t(r.y + y) * size_t(w) + size_t(r.x);
        for (int x = 0; x < r.w; ++x) {
            const uint8_t* p = row + size_t(x) * 4;
            const unsigned a = p[3];
            const unsigned c[4] = {swap ? p[2] : p[0], p[1], swap ? p[0] : p[2], a};
            for (int k = 0; k < 4; ++k)
                term[x * 4 + k] = a == 255 ? uint8_t(c[k]) : a == 0 ? 0 : uint8_t(c[k] * (k == 3 ? 255 : a) >> 8);
            weight[x] = uint16_t(a == 255 ? 0 : a == 0 ? 256 : 255 - a);
        }
    }
}

bool SdlRenderDevice::BlendInterfaceInto(const render::PixelBox& box) {
    // Straight into the target's pixels where the caller gave them: SDL blends a pixel at a time.
    if (!surface_) return false;
    const uint32_t f = surface_->format->format;
    if (f != SDL_PIXELFORMAT_RGBA32 && f != SDL_PIXELFORMAT_BGRA32 && f != SDL_PIXELFORMAT_RGB888) return false;
    const int w = surface_->w, h = surface_->h;
    if (interfaceTerms_.size() != size_t(w) * size_t(h) * 4) return false;
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    const render::PixelBox screen = box.Intersect({0, 0, w, h});
    for (const auto& [run, solid] : interfaceRuns_) {
        const render::PixelBox b = run.Intersect(screen);
        if (b.Empty()) continue;
        for (int y = b.y0; y < b.y1; ++y) {
            const size_t at = size_t(y) * size_t(w) + size_t(b.x0);
            uint8_t* to = pixels + size_t(y) * size_t(surface_->pitch) + size_t(b.x0) * 4;
            if (solid) std::memcpy(to, interfaceTerms_.data() + at * 4, size_t(b.x1 - b.x0) * 4);
            else BlendRow(interfaceTerms_.data() + at * 4, interfaceWeights_.data() + at, to, b.x1 - b.x0);
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return true;
}

void SdlRenderDevice::MakeTerms(Terms& t, const uint8_t* rgba, int w, int h, uint32_t format) {
    // The same terms as the interface's (see KeepInterfaceTerms).
    const bool swap = format == SDL_PIXELFORMAT_BGRA32 || format == SDL_PIXELFORMAT_RGB888;
    const size_t n = size_t(w) * size_t(h);
    t.terms.resize(n * 4);
    t.weights.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = rgba + i * 4;
        const unsigned a = p[3];
        const unsigned c[4] = {swap ? p[2] : p[0], p[1], swap ? p[0] : p[2], a};
        for (int k = 0; k < 4; ++k)
            t.terms[i * 4 + size_t(k)] = a == 255 ? uint8_t(c[k]) : a == 0 ? 0 : uint8_t(c[k] * (k == 3 ? 255 : a) >> 8);
        t.weights[i] = uint16_t(a == 255 ? 0 : a == 0 ? 256 : 255 - a);
    }
    // Each row as runs: long solid ones copied, the rest blended, long clear gaps left out (blending a clear
    // pixel leaves the target as it was, so short gaps are blended over).
    constexpr int kShortest = 8;
    t.runs.clear();
    t.rowRuns.assign(size_t(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
        t.rowRuns[size_t(y)] = uint32_t(t.runs.size());
        const uint8_t* row = rgba + size_t(y) * size_t(w) * 4;
        bool open = false;  // the last run is a blended one that may grow
        for (int x = 0; x < w;) {
            const uint8_t a = row[size_t(x) * 4 + 3];
            int e = x + 1;
            if (a == 0 || a == 255)
                while (e < w && row[size_t(e) * 4 + 3] == a) ++e;
            else
                while (e < w && row[size_t(e) * 4 + 3] != 0 && row[size_t(e) * 4 + 3] != 255) ++e;
            const bool longRun = e - x >= kShortest;
            if (a == 0 && (longRun || !open)) {
                open = false;
            } else if (a == 255 && longRun) {
                t.runs.push_back({uint16_t(x), uint16_t(e), true});
                open = false;
            } else if (open) {
                t.runs.back().x1 = uint16_t(e);
            } else {
                t.runs.push_back({uint16_t(x), uint16_t(e), false});
                open = true;
            }
            x = e;
        }
    }
    t.rowRuns[size_t(h)] = uint32_t(t.runs.size());
    t.format = format;
}

uint32_t SdlRenderDevice::BlitFormat() const {
    if (!software_ || !surface_ || viewportSet_ || SDL_GetRenderTarget(renderer_)) return 0;
    const uint32_t f = surface_->format->format;
    return f == SDL_PIXELFORMAT_RGBA32 || f == SDL_PIXELFORMAT_BGRA32 || f == SDL_PIXELFORMAT_RGB888 ? f : 0;
}

bool SdlRenderDevice::BlitArt(Art& art, int x, int y) {
    const uint32_t f = BlitFormat();
    if (!f || long(art.w) * art.h > kMostBlitted) return false;
    if (art.blit.format != f) {
        readBack_.resize(size_t(art.w) * size_t(art.h) * 4);
        SDL_Texture* was = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, art.texture);
        const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, readBack_.data(), art.w * 4) == 0;
        SDL_SetRenderTarget(renderer_, was);
        if (!read) return false;
        MakeTerms(art.blit, readBack_.data(), art.w, art.h, f);
    }
    Blit(art.blit, art.w, art.h, x, y);
    return true;
}

bool SdlRenderDevice::BlitText(Cached& c, int x, int y) {
    const uint32_t f = BlitFormat();
    if (!f || c.rgba.empty()) return false;
    if (c.blit.format != f) MakeTerms(c.blit, c.rgba.data(), c.w, c.h, f);
    Blit(c.blit, c.w, c.h, x, y);
    return true;
}

void SdlRenderDevice::Blit(const Terms& t, int w, int h, int x, int y) {
    // SDL blends a picture down a pixel at a time; here its solid runs are copied whole and only the rest blended.
    render::PixelBox to = render::PixelBox{x, y, x + w, y + h}.Intersect({0, 0, surface_->w, surface_->h});
    if (!clip_.Empty()) to = to.Intersect(clip_);
    if (to.Empty()) return;
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    for (int ty = to.y0; ty < to.y1; ++ty) {
        const int sy = ty - y;
        uint8_t* row = pixels + size_t(ty) * size_t(surface_->pitch);
        for (uint32_t k = t.rowRuns[size_t(sy)]; k < t.rowRuns[size_t(sy) + 1]; ++k) {
            const Terms::Run& run = t.runs[k];
            const int x0 = std::max(to.x0, x + run.x0), x1 = std::min(to.x1, x + run.x1);
            if (x0 >= x1) continue;
            const size_t at = size_t(sy) * size_t(w) + size_t(x0 - x);
            if (run.solid) std::memcpy(row + size_t(x0) * 4, t.terms.data() + at * 4, size_t(x1 - x0) * 4);
            else BlendRow(t.terms.data() + at * 4, t.weights.data() + at, row + size_t(x0) * 4, x1 - x0);
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

// Where the rows [y0, y1) of the screen lie in the kept background turned by ring_: one or two parts, each
// with how far down the picture it lies.
template <class F>
void SdlRenderDevice::ForRingParts(const render::PixelBox& box, F f) {
    const int h = int(pixelSize().y), split = h - ring_;
    if (const render::PixelBox a{box.x0, box.y0, box.x1, std::min(box.y1, split)}; !a.Empty()) f(a, ring_);
    if (const render::PixelBox b{box.x0, std::max(box.y0, split), box.x1, box.y1}; !b.Empty()) f(b, ring_ - h);
}

void SdlRenderDevice::RedrawKept(const render::CommandList& frame, const render::PixelBox& box, size_t back) {
    // The still scenery comes from the world-space pictures of it, the rest drawn over: while the whole world
    // is kept, with what they lack painted first; at rest (the scenery alone kept) where they hold it already,
    // as when the view comes to rest and the kept picture is made again of the scenery alone. A box of more
    // than half the screen in a part of the world none of them holds yet (the view starting to move in the
    // first frames) is drawn straight, and they are painted over the next frames instead of all at once.
    const size_t scenery = frame.background();
    const Vec2 screen = pixelSize();
    const int h = int(screen.y), oy = int(frame.worldOffset().y);
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const bool unmade = box.Area() * 2 > long(screen.x) * long(h) &&
                        (!sceneryBands_.count(floorDiv(box.y0 - oy, h)) || !sceneryBands_.count(floorDiv(box.y1 - 1 - oy, h)));
    const bool fromScenery = scenery > 1 && scenery <= back && MakeScenery(frame, box, worldKept_ && !unmade);
    if (!fromScenery && unmade && worldKept_ && scenery > 1 && scenery <= back) sceneryAhead_ = true;
    const Vec2 size = screen;
    ForRingParts(box, [&](const render::PixelBox& part, int dy) {
        // Drawn as on the screen, the whole view moved down the picture by dy.
        const SDL_Rect v{0, dy, int(size.x), int(size.y)};
        viewportY_ = dy;
        viewportSet_ = dy != 0;
        Flush();
        if (viewportSet_) SDL_RenderSetViewport(renderer_, &v);
        if (fromScenery) {
            CopyScenery(frame, part);
            only_ = &sceneryLive_;
        }
        Redraw(frame, part, 0, back);
        only_ = nullptr;
        if (viewportSet_) SDL_RenderSetViewport(renderer_, nullptr);
        viewportSet_ = false;
    });
}

void SdlRenderDevice::DigestScenery(const render::CommandList& frame) {
    // What each screen row of the still scenery is drawn from: the digests of the commands over it, as they
    // would be with the world's origin at the top-left, in drawing order. Rows between the same command edges
    // share one.
    const int h = int(pixelSize().y);
    const size_t scenery = frame.background();
    const int ox = int(frame.worldOffset().x), oy = int(frame.worldOffset().y);
    const auto& commands = frame.commands();
    // Shapes and texts of the scenery that no picture of it covers later (a fire in an oven) stay out of the
    // pictures and are drawn over them with the rest: they change from frame to frame, and would otherwise
    // have whole rows painted again each time.
    using Kind = render::CommandList::Command::Kind;
    sceneryLive_.assign(scenery, 0);
    sceneryStill_.assign(scenery, 1);
    for (size_t i = scenery; i-- > 0;) {
        const auto& c = commands[i];
        if (c.kind == Kind::Clear || c.kind == Kind::Art) continue;
        bool under = false;
        for (size_t j = i + 1; j < scenery && !under; ++j) under = sceneryStill_[j] && commands[j].box.Intersects(c.box);
        if (!under) sceneryLive_[i] = 1, sceneryStill_[i] = 0;
    }
    // What a solid part of a later picture hides altogether (a cloud behind the tower) shows nowhere: its
    // changes leave the pictures as they are.
    for (size_t i = 0; i < scenery; ++i) {
        if (!sceneryStill_[i] || commands[i].kind == Kind::Clear) continue;
        for (const auto& [j, cover] : covers_)
            if (j > i && j < scenery && cover.Intersect(commands[i].box) == commands[i].box) {
                sceneryStill_[i] = 0;
                break;
            }
    }
    edges_.assign({0, h});
    for (size_t i = 0; i < scenery; ++i)
        if (commands[i].kind != Kind::Clear && sceneryStill_[i])
            edges_.push_back(std::clamp(commands[i].box.y0, 0, h)), edges_.push_back(std::clamp(commands[i].box.y1, 0, h));
    std::sort(edges_.begin(), edges_.end());
    edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
    // By columns of kSceneryTile pixels too, so a change (a cloud drifting behind the tower) paints again only
    // the columns it touches.
    const int w = int(pixelSize().x), tiles = (w + kSceneryTile - 1) / kSceneryTile;
    sceneryTiles_ = tiles;
    rowDigests_.resize(size_t(h) * size_t(tiles));
    rowSums_.resize(size_t(h));
    movedDigests_.resize(scenery);
    for (size_t i = 0; i < scenery; ++i)
        if (sceneryStill_[i]) movedDigests_[i] = frame.DigestMoved(i, -ox, -oy);
    tileDigests_.resize(size_t(tiles));
    for (size_t e = 0; e + 1 < edges_.size(); ++e) {
        const int y0 = edges_[e], y1 = edges_[e + 1];
        std::fill(tileDigests_.begin(), tileDigests_.end(), 1469598103934665603ull);
        for (size_t i = 0; i < scenery; ++i) {
            const auto& c = commands[i];
            if (!sceneryStill_[i] || (c.kind != Kind::Clear && (c.box.y1 <= y0 || c.box.y0 >= y1))) continue;
            int t0 = 0, t1 = tiles;
            if (c.kind != Kind::Clear)
                t0 = std::clamp(c.box.x0, 0, w) / kSceneryTile, t1 = (std::clamp(c.box.x1, 0, w) + kSceneryTile - 1) / kSceneryTile;
            for (int t = t0; t < t1; ++t) {
                uint64_t& d = tileDigests_[size_t(t)];
                d = (d ^ movedDigests_[i]) * 1099511628211ull;
                d ^= d >> 31;
            }
        }
        // And the row's digest of them all, compared first.
        uint64_t all = 1469598103934665603ull;
        for (int t = 0; t < tiles; ++t) {
            tileDigests_[size_t(t)] |= 1;
            all = (all ^ tileDigests_[size_t(t)]) * 1099511628211ull;
        }
        for (int y = y0; y < y1; ++y) {
            std::copy_n(tileDigests_.begin(), tiles, rowDigests_.begin() + long(y) * tiles);
            rowSums_[size_t(y)] = all | 1;
        }
    }
    sceneryDigested_ = true;
}

SdlRenderDevice::SceneryBand* SdlRenderDevice::BandOf(int band, bool make) {
    auto it = sceneryBands_.find(band);
    if (it != sceneryBands_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    if (!make) return nullptr;
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y);
    SDL_Texture* t = nullptr;
    if (sceneryBands_.size() >= kSceneryBands) {
        // The one the view left longest ago gives its picture to this one.
        auto oldest = std::min_element(sceneryBands_.begin(), sceneryBands_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        t = oldest->second.texture;
        sceneryBands_.erase(oldest);
    }
    if (!t) t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) return nullptr;
    SceneryBand& b = sceneryBands_[band];
    b.texture = t;
    b.rows.assign(size_t(h) * size_t((w + kSceneryTile - 1) / kSceneryTile), 0);
    b.sums.assign(size_t(h), 0);
    b.lastUsed = frame_;
    return &b;
}

bool SdlRenderDevice::MakeScenery(const render::CommandList& frame, const render::PixelBox& box, bool paint) {
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y);
    const int ox = int(frame.worldOffset().x), oy = int(frame.worldOffset().y);
    if (w != sceneryW_ || h != sceneryH_ || ox != sceneryX_) {
        // Pictures of another width, or of the world placed elsewhere across: none of it holds.
        for (auto& [k, b] : sceneryBands_) SDL_DestroyTexture(b.texture);
        sceneryBands_.clear();
        sceneryW_ = w, sceneryH_ = h, sceneryX_ = ox;
    }
    if (!sceneryDigested_) DigestScenery(frame);
    // The rows of the box its pictures do not hold as this frame draws them, painted across the whole width.
    const int y0 = std::max(0, box.y0), y1 = std::min(h, box.y1);
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    bool painted = false, ok = true;
    for (int y = y0; y < y1;) {
        const int world = y - oy, band = floorDiv(world, h), row = world - band * h;
        const int end = std::min(y1, y + (h - row));  // where this band ends on the screen
        SceneryBand* b = BandOf(band, paint);
        if (!b) {
            ok = false;
            break;
        }
        // Each row's columns that differ, from the first to the last; rows alike painted as one box.
        const size_t tiles = size_t(sceneryTiles_);
        auto differing = [&](int r, int& t0, int& t1) {
            if (b->sums[size_t(r - oy - band * h)] == rowSums_[size_t(r)]) {
                t0 = t1 = 0;
                return;
            }
            const uint64_t* held = b->rows.data() + size_t(r - oy - band * h) * tiles;
            const uint64_t* now = rowDigests_.data() + size_t(r) * tiles;
            t0 = 0, t1 = int(tiles);
            while (t0 < t1 && held[t0] == now[t0]) ++t0;
            while (t1 > t0 && held[t1 - 1] == now[t1 - 1]) --t1;
        };
        int a = y;
        while (a < end) {
            int t0 = 0, t1 = 0;
            while (a < end && (differing(a, t0, t1), t0 == t1)) ++a;
            if (a == end) break;
            if (!paint) {
                ok = false;
                break;
            }
            int e = a + 1, u0 = 0, u1 = 0;
            while (e < end && (differing(e, u0, u1), u0 == t0 && u1 == t1)) ++e;
            // Drawn as on the screen, the view moved so screen row y lands on the band's row.
            Flush();
            SDL_SetRenderTarget(renderer_, b->texture);
            const int dy = -oy - band * h;
            const SDL_Rect v{0, dy, w, h};
            viewportY_ = dy;
            viewportSet_ = true;
            SDL_RenderSetViewport(renderer_, &v);
            only_ = &sceneryStill_;
            Redraw(frame, {t0 * kSceneryTile, a, std::min(w, t1 * kSceneryTile), e}, 0, frame.background());
            only_ = nullptr;
            viewportSet_ = false;
            for (int r = a; r < e; ++r) {
                std::copy_n(rowDigests_.data() + size_t(r) * tiles, tiles, b->rows.data() + size_t(r - oy - band * h) * tiles);
                b->sums[size_t(r - oy - band * h)] = rowSums_[size_t(r)];
            }
            painted = true;
            a = e;
        }
        y = end;
    }
    if (painted) {
        Flush();
        SDL_SetRenderTarget(renderer_, target);
    }
    return ok;
}

void SdlRenderDevice::PaintSceneryAhead(const render::CommandList& frame) {
    const size_t scenery = frame.background();
    if (!worldKept_ || scenery <= 1 || scenery > frame.world()) return;
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y), step = std::max(1, h / 8);
    for (int y = 0; y < h; y += step) {
        const render::PixelBox rows{0, y, w, std::min(h, y + step)};
        if (MakeScenery(frame, rows, false)) continue;
        MakeScenery(frame, rows, true);
        return;
    }
    sceneryAhead_ = false;  // they hold every row of the screen
}

void SdlRenderDevice::CopyScenery(const render::CommandList& frame, const render::PixelBox& box) {
    const int h = int(pixelSize().y), oy = int(frame.worldOffset().y);
    auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    const bool onTarget = surface_ && !viewportSet_ && !SDL_GetRenderTarget(renderer_);
    for (int y = std::max(0, box.y0); y < std::min(h, box.y1);) {
        const int world = y - oy, band = floorDiv(world, h), row = world - band * h;
        const int end = std::min(box.y1, y + (h - row));
        if (SceneryBand* b = BandOf(band, false)) {
            SDL_SetTextureBlendMode(b->texture, SDL_BLENDMODE_NONE);
            const SDL_Rect from{box.x0, row, box.x1 - box.x0, end - y}, to{box.x0, y, box.x1 - box.x0, end - y};
            if (onTarget && to.w > 1) {
                // As two pieces, the second a pixel in (see CopyKept): what is drawn over it reads it next.
                const SDL_Rect from1{from.x, from.y, 1, from.h}, to1{to.x, to.y, 1, to.h};
                const SDL_Rect from2{from.x + 1, from.y, from.w - 1, from.h}, to2{to.x + 1, to.y, to.w - 1, to.h};
                SDL_RenderCopy(renderer_, b->texture, &from1, &to1);
                SDL_RenderCopy(renderer_, b->texture, &from2, &to2);
            } else {
                SDL_RenderCopy(renderer_, b->texture, &from, &to);
            }
        }
        y = end;
    }
}

void SdlRenderDevice::CopyKept(const render::PixelBox& box) {
    Flush();
    SDL_SetTextureBlendMode(background_, SDL_BLENDMODE_NONE);
    ForRingParts(box, [&](const render::PixelBox& part, int dy) {
        const SDL_Rect to = RectOf(part), from{to.x, to.y + dy, to.w, to.h};
        // Where the interface is blended straight into the target's pixels, as two pieces, the second a pixel
        // in: SDL copies rows aligned to 16 bytes with stores that bypass the cache, and the blending that
        // follows would read them back from memory.
        if (surface_ && to.w > 1) {
            const SDL_Rect to1{to.x, to.y, 1, to.h}, from1{from.x, from.y, 1, from.h};
            const SDL_Rect to2{to.x + 1, to.y, to.w - 1, to.h}, from2{from.x + 1, from.y, from.w - 1, from.h};
            SDL_RenderCopy(renderer_, background_, &from1, &to1);
            SDL_RenderCopy(renderer_, background_, &from2, &to2);
            return;
        }
        SDL_RenderCopy(renderer_, background_, &from, &to);
    });
}

void SdlRenderDevice::DrawKeptOnTarget(const render::CommandList& frame, size_t back) {
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y);
    // The kept background but for the whole rows about to be drawn.
    std::sort(keptOnTarget_.begin(), keptOnTarget_.end(), [](const auto& a, const auto& b) { return a.y0 < b.y0; });
    int y = 0;
    for (const render::PixelBox& b : keptOnTarget_) {
        if (b.x0 > 0 || b.x1 < w) continue;
        if (b.y0 > y) CopyKept({0, y, w, b.y0});
        y = std::max(y, b.y1);
    }
    if (y < h) CopyKept({0, y, w, h});
    const size_t scenery = frame.background();
    for (const render::PixelBox& box : keptOnTarget_) {
        // As RedrawKept draws it into the kept background, but on the screen.
        const bool fromScenery = scenery > 1 && scenery <= back && MakeScenery(frame, box, worldKept_);
        if (fromScenery) {
            CopyScenery(frame, box);
            only_ = &sceneryLive_;
        }
        Redraw(frame, box, 0, back);
        only_ = nullptr;
    }
    // Then into the kept background, where the ring holds those rows now.
    Flush();
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
        keptOnTarget_.clear();
        backgroundStale_ = true;
        return;
    }
    const auto* pixels = static_cast<const uint8_t*>(surface_->pixels);
    const uint32_t f = surface_->format->format;
    for (const render::PixelBox& box : keptOnTarget_) {
        ForRingParts(box, [&](const render::PixelBox& part, int dy) {
            const SDL_Rect to{part.x0, part.y0 + dy, part.x1 - part.x0, part.y1 - part.y0};
            const uint8_t* from = pixels + size_t(part.y0) * size_t(surface_->pitch) + size_t(part.x0) * 4;
            if (f == RingFormat()) {
                SDL_UpdateTexture(background_, &to, from, surface_->pitch);
                return;
            }
            ringRows_.resize(size_t(to.w) * size_t(to.h) * 4);
            SDL_ConvertPixels(to.w, to.h, f, from, surface_->pitch, SDL_PIXELFORMAT_RGBA32, ringRows_.data(), to.w * 4);
            SDL_UpdateTexture(background_, &to, ringRows_.data(), to.w * 4);
        });
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    keptOnTarget_.clear();
}

void SdlRenderDevice::DrawFrame(const render::CommandList& frame) {
    Flush();
    // A software renderer on a window draws into the window's surface (made again when the window is resized).
    if (software_ && !surfaceGiven_)
        if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) surface_ = SDL_GetWindowSurface(window);
    sceneryDigested_ = false;
    FindCovers(frame);
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y);
    const render::PixelBox screen{0, 0, w, h};
    const size_t backBefore = lastBack_;
    // What a moving window draws is left out of the kept frame and drawn over it at the end.
    size_t windowArt = 0;
    const size_t top = MovingWindowStart(frame, windowArt), topBefore = lastTop_;
    const bool composing = top < frame.size(), switchedComposing = composing != composing_;
    lastTop_ = top;
    composing_ = composing;
    // While the view moves (and for a little while after, so a drag that pauses a frame does not switch
    // back and forth), the kept background is the whole world; at rest, the still scenery alone, so what
    // moves over it costs a copy of it where it moves.
    constexpr int kRestFrames = 20;
    const bool moving = !last_.empty() && !(frame.worldOffset() == last_.worldOffset());
    restingFrames_ = moving ? 0 : restingFrames_ + 1;
    const bool keepWorld = frame.world() > 0 && frame.background() > 0 && (moving || (worldKept_ && restingFrames_ < kRestFrames));
    const bool switched = keepWorld != worldKept_;
    worldKept_ = keepWorld;
    const size_t back = keepWorld ? frame.world() : frame.background();
    lastBack_ = back;
    dirty_.clear();
    SDL_Texture* under = nullptr;
    bool direct = false;  // the background is drawn straight onto the target with the rest
    if (back > 0) {
        // The background first, into its own picture, where it changed.
        if (Target(background_, w, h, RingFormat())) whole_ = true, backgroundStale_ = true;
        if (background_) {
            // Nothing to compare it with (a new picture, or one that held the other kind of background).
            // A picture left stale by a frame drawn straight onto the target is made again whole once the view
            // moves, so the scroll after it can move it again.
            const bool fresh = whole_ || backBefore == 0 || switched || (backgroundStale_ && moving);
            const int mx = int(frame.worldOffset().x - last_.worldOffset().x), my = int(frame.worldOffset().y - last_.worldOffset().y);
            const bool onTarget = software_ && surface_ && !composing;
            if (!fresh && !backgroundStale_ && (mx != 0 || my != 0) &&
                ScrollBackground(frame, back, backBefore, mx, my, onTarget)) {
                dirty_.assign(1, screen);
                under = background_;
            } else {
                backgroundDirty_.clear();
                bool everywhere = fresh;
                long area = 0;
                if (!fresh) {
                    everywhere = !render::DiffFrames(last_, frame, backgroundDirty_, 48, 0, backBefore, 0, back);
                    for (const render::PixelBox& d : backgroundDirty_) area += d.Intersect(screen).Area();
                }
                if (!fresh && (everywhere || area * 4 >= screen.Area() * 3)) {
                    // Changed nearly everywhere and not by a scroll alone: keeping it apart would cost one more
                    // copy of the whole screen, so it is drawn with the rest, and its picture made again once
                    // it holds still.
                    direct = true;
                    backgroundStale_ = true;
                } else {
                    if (everywhere || backgroundStale_) backgroundDirty_.assign(1, screen), ring_ = 0;
                    SDL_SetRenderTarget(renderer_, background_);
                    for (const render::PixelBox& d : backgroundDirty_)
                        if (const render::PixelBox b = d.Intersect(screen); !b.Empty()) RedrawKept(frame, b, back);
                    SDL_SetRenderTarget(renderer_, nullptr);
                    backgroundStale_ = false;
                    dirty_ = backgroundDirty_;
                    under = background_;
                }
            }
        }
    }
    // The interface (what follows the world) in its own picture, where it changed. It is always drawn so,
    // never straight onto the target: a picture of translucent shapes blended down at once comes out a
    // little differently from the shapes blended one by one, and a frame must show the same pixels however
    // much of it was drawn again.
    const size_t ui = frame.world(), uiBefore = lastInterface_;
    lastInterface_ = ui;
    bool layered = false;
    if (ui > 0 && ui < top) {
        if (Target(interface_, w, h)) interfaceStale_ = true;
        if (interface_) {
            interfaceDirty_.clear();
            const bool fresh = whole_ || interfaceStale_ || uiBefore == 0 || last_.empty() || uiBefore >= topBefore;
            if (fresh || !render::DiffFrames(last_, frame, interfaceDirty_, 32, uiBefore, topBefore, ui, top)) interfaceDirty_.assign(1, screen);
            // The layer is painted where it lacks what it shows now; the target is drawn again wherever the
            // interface changed.
            const bool swapped = TakeSpareInterface(frame, ui, top, !fresh, uiBefore, topBefore);
            PaintInterface(frame, ui, top, swapped ? spareBoxes_ : interfaceDirty_);
            interfaceStale_ = false;
            layered = true;
        }
    } else {
        interfaceStale_ = true;
    }
    if (!software_) {
        if (Target(canvas_, w, h)) whole_ = true;
        if (canvas_) SDL_SetRenderTarget(renderer_, canvas_);
    }
    // Under a moving window the frame is kept as pixels of its own. Where the target's pixels are given it is
    // drawn onto the target where it changed, as any frame is (each box drawn whole), and its pixels taken
    // from there; elsewhere it is drawn into a picture of its own. The target then holds it dimmed.
    bool freshComposed = false;
    SDL_Surface* const surface = surface_;
    const uint32_t format = surface_ ? surface_->format->format : 0;
    const size_t bytes = size_t(w) * size_t(h) * 4;
    const bool pixelsGiven = software_ && surface_ && surface_->w == w && surface_->h == h &&
                             (format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_BGRA32 || format == SDL_PIXELFORMAT_RGB888);
    const bool underOnTarget = composing && pixelsGiven;
    // The window gone (or come to rest) after frames drawn so: the target shows the frame under it again,
    // unless the interface changed all over (a window come to rest with its dim), and all is drawn again.
    const bool everywhere = std::any_of(interfaceDirty_.begin(), interfaceDirty_.end(), [&](const render::PixelBox& b) { return b.Intersect(screen) == screen; });
    const bool restored = !composing && underOnTargetBefore_ && pixelsGiven && underPixels_.size() == bytes &&
                          !(layered && everywhere) && RestoreUnder();
    if (composing && !underOnTarget) {
        freshComposed = Target(composed_, w, h);
        if (composed_) {
            SDL_SetRenderTarget(renderer_, composed_);
            surface_ = nullptr;  // the interface is blended into the picture, not the target's pixels
        }
    }
    if (!keptOnTarget_.empty() && !(dirty_.size() == 1 && dirty_[0] == screen)) {
        // Not the whole screen drawn after all (cannot happen after a scroll): into the kept background then.
        SDL_SetRenderTarget(renderer_, background_);
        for (const render::PixelBox& b : keptOnTarget_) RedrawKept(frame, b, back);
        SDL_SetRenderTarget(renderer_, nullptr);
        keptOnTarget_.clear();
    }
    const size_t from = under ? back : 0, fromBefore = under ? backBefore : 0;
    const size_t to = layered ? ui : top, toBefore = layered ? uiBefore : topBefore;
    // Drawn onto the target, the frame under the window needs what any frame drawn there needs: the first of
    // them starts from the frame the target shows, and the target shows the last of them again once the window
    // is gone. Drawn into its picture, it is drawn whole when it starts.
    const bool windowWhole = composing ? (underOnTarget ? !switchedComposing && !underOnTargetBefore_
                                                        : switchedComposing || freshComposed || underOnTargetBefore_)
                                       : switchedComposing && !restored;
    if (direct || whole_ || switched || windowWhole || last_.empty() || (under && backBefore == 0) ||
        !render::DiffFrames(last_, frame, dirty_, 32, fromBefore, toBefore, from, to)) {
        dirty_.clear();
        dirty_.push_back(screen);
    }
    if (layered && !(dirty_.size() == 1 && dirty_[0] == screen)) {
        if (everywhere) dirty_.assign(1, screen);
        else dirty_.insert(dirty_.end(), interfaceDirty_.begin(), interfaceDirty_.end());
    }
    redrawn_ = 0;
    for (const render::PixelBox& d : dirty_) {
        const render::PixelBox b = d.Intersect(screen);
        if (b.Empty()) continue;
        if (!keptOnTarget_.empty() && b == screen) {
            DrawKeptOnTarget(frame, back);
            Redraw(frame, b, from, to);
        } else if (under && ring_ != 0) {
            CopyKept(b);
            Redraw(frame, b, from, to);
        } else {
            Redraw(frame, b, from, to, under);
        }
        if (layered) CopyInterface(b);
        redrawn_ += b.Area();
        changed_ = true;
    }
    surface_ = surface;
    if (underOnTarget) {
        // The frame under the window as pixels, where it was drawn again (all of it when it starts).
        if (underPixels_.size() != bytes || switchedComposing) dirty_.assign(1, screen);
        underPixels_.resize(bytes);
        TakeUnder(dirty_);
    } else if (composing && composed_ && surface_) {
        // The frame under the window as pixels, where it was drawn again.
        const uint32_t f = surface_->format->format;
        const bool ours = surface_->w == w && surface_->h == h &&
                          (f == SDL_PIXELFORMAT_RGBA32 || f == SDL_PIXELFORMAT_BGRA32 || f == SDL_PIXELFORMAT_RGB888);
        if (!ours) {
            underPixels_.clear();
        } else {
            Flush();
            const bool all = underPixels_.size() != bytes;
            underPixels_.resize(bytes);
            if (all) dirty_.assign(1, screen);
            for (const render::PixelBox& d : dirty_) {
                const render::PixelBox b = d.Intersect(screen);
                if (b.Empty()) continue;
                const SDL_Rect r = RectOf(b);
                if (SDL_RenderReadPixels(renderer_, &r, f, underPixels_.data() + (size_t(r.y) * size_t(w) + size_t(r.x)) * 4, w * 4) != 0) {
                    underPixels_.clear();
                    break;
                }
            }
        }
    }
    if (composing && (composed_ || underOnTarget)) {
        Flush();
        SDL_SetRenderTarget(renderer_, software_ ? nullptr : canvas_);
        DrawMovingWindow(frame, top, windowArt);
        redrawn_ = screen.Area();
        changed_ = true;
    }

    underOnTargetBefore_ = underOnTarget;
    if (composing && layered) PaintSpareAhead(frame, ui, top, windowArt);
    if (sceneryAhead_ && !composing) PaintSceneryAhead(frame);
    whole_ = false;
    last_ = frame;
    if (!software_ && canvas_) SDL_SetRenderTarget(renderer_, nullptr);
}

namespace {
long AreaOf(const std::vector<render::PixelBox>& boxes, const render::PixelBox& screen) {
    long area = 0;
    for (const render::PixelBox& b : boxes) area += b.Intersect(screen).Area();
    return area;
}
}  // namespace

void SdlRenderDevice::KeepDigests(const render::CommandList& list) {
    // Worked out now, while every image its shapes name is alive: the list is compared with later frames'.
    for (size_t i = 0; i < list.size(); ++i) list.DigestOf(i);
}

void SdlRenderDevice::SwapInterface() {
    std::swap(interface_, spare_.texture);
    std::swap(interfaceAlpha_, spare_.alpha);
    std::swap(interfaceColumns_, spare_.columns);
    std::swap(interfaceRuns_, spare_.runs);
    std::swap(interfaceTerms_, spare_.terms);
    std::swap(interfaceWeights_, spare_.weights);
}

bool SdlRenderDevice::TakeSpareInterface(const render::CommandList& frame, size_t ui, size_t top, bool kept, size_t uiBefore,
                                         size_t topBefore) {
    const Vec2 size = pixelSize();
    const render::PixelBox screen{0, 0, int(size.x), int(size.y)};
    const long area = AreaOf(interfaceDirty_, screen);
    int tw = 0, th = 0;
    if (whole_ || !spare_.texture || SDL_QueryTexture(spare_.texture, nullptr, nullptr, &tw, &th) != 0 || tw != screen.x1 ||
        th != screen.y1 || spare_.alpha.size() != size_t(screen.Area()))
        spare_.held = false;  // drawn whole, or a screen of another size
    if (!surface_ || !spare_.held || area * 4 < screen.Area()) return false;
    // Most of the layer would be painted again (a window coming to rest, or starting to close): the spare
    // layer, when it needs less of that, is taken instead, and the layer it replaces kept as the spare.
    spareBoxes_ = spare_.stale;
    if (!render::DiffFrames(spare_.list, frame, spareBoxes_, 32, 0, spare_.list.size(), ui, top)) return false;
    if (AreaOf(spareBoxes_, screen) >= area) return false;
    SwapInterface();
    spare_.list.Reset();
    spare_.stale.assign(1, screen);
    spare_.held = kept && spare_.texture;
    if (spare_.held) {
        spare_.list.AppendRange(last_, uiBefore, topBefore);
        KeepDigests(spare_.list);
        spare_.stale.clear();
    }
    return true;
}

void SdlRenderDevice::PaintSpareAhead(const render::CommandList& frame, size_t ui, size_t top, size_t art) {
    // The interface as it will be when the window comes to rest: what is there now, the window's dim at its
    // full strength and the commands its picture was painted from where they stand at rest, then what is
    // drawn over the window. Painted into the spare layer where that does not hold it yet, a band of rows a
    // frame, so the frame where the window comes to rest takes it whole.
    if (!surface_) return;
    const auto& commands = frame.commands();
    const auto it = art_.find(commands[art].art);
    const float alpha = commands[art].alpha;
    if (it == art_.end() || it->second.painted.empty() || !(alpha > 0)) return;
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y);
    const render::PixelBox screen{0, 0, w, h};
    // Nothing to do while it holds all of it, the interface has not changed since the last frame, which looked
    // at it too, and the window's picture and its dim at full strength are as they were.
    uint64_t key = (uint64_t(commands[art].art) << 32 ^ commands[art].first) * 1099511628211ull ^ (commands.size() - art);
    for (size_t i = top; i < art; ++i) {
        const render::Vertex* v = frame.VerticesOf(commands[i]);
        for (uint32_t k = 0; k < commands[i].count; ++k) {
            const Color& c = v[k].color;
            key = (key ^ (Byte(c.r) | Byte(c.g) << 8 | Byte(c.b) << 16 | uint64_t(Byte(std::min(1.0f, c.a / alpha))) << 24)) * 1099511628211ull;
            key = (key ^ (uint32_t(int(std::floor(v[k].position.x))) | uint64_t(uint32_t(int(std::floor(v[k].position.y)))) << 32)) * 1099511628211ull;
        }
    }
    const bool same = spare_.held && spare_.stale.empty() && interfaceDirty_.empty() && key == spare_.key && spare_.lookedAt + 1 == frame_;
    spare_.key = key, spare_.lookedAt = frame_;
    if (same) return;
    render::CommandList& next = spare_.next;
    next.Reset();
    next.AppendRange(frame, ui, top);
    for (size_t i = top; i < art; ++i) {
        const auto& c = commands[i];
        spareVertices_.assign(frame.VerticesOf(c), frame.VerticesOf(c) + c.count);
        for (render::Vertex& v : spareVertices_) v.color.a = std::min(1.0f, v.color.a / alpha);
        next.AddTriangles(spareVertices_.data(), int(c.count), frame.IndicesOf(c), int(c.indexCount), c.image);
    }
    next.Append(it->second.painted);
    next.AppendRange(frame, art + 1, commands.size());
    if (Target(spare_.texture, w, h) || !spare_.held) {
        spare_.stale.assign(1, screen);
    } else if (!render::DiffFrames(spare_.list, next, spare_.stale, 32)) {
        spare_.stale.assign(1, screen);
    }
    if (!spare_.texture) return;
    std::swap(spare_.list, next);
    KeepDigests(spare_.list);
    spare_.held = true;
    if (spare_.stale.empty()) return;
    // The stale boxes in the next band of rows that has any, the bands taken in turn down the screen.
    render::PixelBox band;
    spareBoxes_.clear();
    for (int tries = 0; tries <= h / kSpareRows && spareBoxes_.empty(); ++tries) {
        if (spare_.row >= h) spare_.row = 0;
        band = {0, spare_.row, w, std::min(h, spare_.row + kSpareRows)};
        spare_.row += kSpareRows;
        for (const render::PixelBox& b : spare_.stale)
            if (const render::PixelBox piece = b.Intersect(band).Intersect(screen); !piece.Empty()) spareBoxes_.push_back(piece);
    }
    CutOut(spare_.stale, band);
    spare_.stale.erase(std::remove_if(spare_.stale.begin(), spare_.stale.end(),
                                      [&](const render::PixelBox& b) { return b.Intersect(screen).Empty(); }),
                       spare_.stale.end());
    Flush();
    SwapInterface();
    FindCovers(spare_.list);
    PaintInterface(spare_.list, 0, spare_.list.size(), spareBoxes_);
    FindCovers(frame);
    SwapInterface();
}

namespace {
// Over a row, each pixel of `from` put down as term + (pixel * weight >> 8) channel by channel, one term for
// every pixel: four pixels at a time, the even and the odd channels each in 16-bit lanes of their own, so no
// unpacking is needed.
void DimRow(const uint8_t* from, const uint8_t term[4], uint16_t weight, uint8_t* to, int n) {
    Bytes16 t;
    for (int k = 0; k < 16; ++k) t[k] = term[k % 4];
    const Words8 m = Words8{} + weight;
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        Words8 d;
        std::memcpy(&d, from + x * 4, 16);
        const Words8 both = (((d & 0xFF) * m) >> 8) | (((d >> 8) * m) & 0xFF00);
        Bytes16 out;
        std::memcpy(&out, &both, 16);
        out += t;
        std::memcpy(to + x * 4, &out, 16);
    }
    for (; x < n; ++x)
        for (int k = 0; k < 4; ++k) to[x * 4 + k] = uint8_t(term[k] + (from[x * 4 + k] * weight >> 8));
}

// Over a row of the target, a picture's premultiplied pixels, each taken from `from` at its own byte offset
// (the nearest of the picture to the pixel's centre), faded by g and blended: s * g / 255 + d * (255 - that
// alpha) / 255 channel by channel, each division by 255 taken as a multiplication by one more than the factor's
// 256ths (exact at no fade and at none or all of the target kept), four pixels at a time as DimRow does them.
void BlendPickedRow(const uint8_t* from, const int* offsets, uint16_t g, uint8_t* to, int n) {
    using Pixels4 = uint32_t __attribute__((vector_size(16)));
    auto pixel = [&](int k) {
        uint32_t v;
        std::memcpy(&v, from + offsets[k], 4);
        return v;
    };
    const uint16_t fade = uint16_t(g + (g >> 7));  // g * 256 / 255, near enough
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        // Gathered in registers: built in memory, the vector would wait for its four stores to land.
        const Pixels4 picked{pixel(x), pixel(x + 1), pixel(x + 2), pixel(x + 3)};
        Words8 s, d;
        std::memcpy(&s, &picked, 16);
        std::memcpy(&d, to + x * 4, 16);
        // The odd lanes hold green and alpha: each pixel's alpha is lane 1 of its pair.
        const Words8 even = ((s & 0xFF) * fade) >> 8, odd = ((s >> 8) * fade) >> 8;
        Words8 keep = Words8{} + uint16_t(255) - __builtin_shufflevector(odd, odd, 1, 1, 3, 3, 5, 5, 7, 7);
        keep += keep >> 7;
        const Words8 out = (even + (((d & 0xFF) * keep) >> 8)) | ((odd + (((d >> 8) * keep) >> 8)) << 8);
        std::memcpy(to + x * 4, &out, 16);
    }
    for (; x < n; ++x) {
        const uint8_t* p = from + offsets[x];
        const unsigned a = p[3] * fade >> 8, keep = (255 - a) + ((255 - a) >> 7);
        for (int k = 0; k < 4; ++k) to[x * 4 + k] = uint8_t((p[k] * fade >> 8) + (to[x * 4 + k] * keep >> 8));
    }
}
}  // namespace

const SdlRenderDevice::Art* SdlRenderDevice::PremultipliedArt(render::ArtId id, uint32_t order) {
    auto it = art_.find(id);
    if (it == art_.end() || premultipliedBlend_) return nullptr;
    Art& art = it->second;
    if (art.premultiplied.empty() || art.premultipliedFormat != order) {
        // Read back once (in the target's order of channels, alpha kept) and premultiplied.
        art.premultiplied.resize(size_t(art.w) * size_t(art.h) * 4);
        SDL_Texture* was = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, art.texture);
        const bool read = SDL_RenderReadPixels(renderer_, nullptr, order, art.premultiplied.data(), art.w * 4) == 0;
        SDL_SetRenderTarget(renderer_, was);
        if (!read) {
            art.premultiplied.clear();
            return nullptr;
        }
        for (size_t i = 0; i < art.premultiplied.size(); i += 4) {
            uint8_t* p = art.premultiplied.data() + i;
            const unsigned a = p[3];
            for (int k = 0; k < 3; ++k) p[k] = uint8_t((p[k] * a + 127) / 255);
        }
        art.premultipliedFormat = order;
    }
    return &art;
}

bool SdlRenderDevice::RestoreUnder() {
    Flush();
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    const size_t row = size_t(surface_->w) * 4;
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    for (int y = 0; y < surface_->h; ++y)
        std::memcpy(pixels + size_t(y) * size_t(surface_->pitch), underPixels_.data() + size_t(y) * row, row);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return true;
}

void SdlRenderDevice::TakeUnder(const std::vector<render::PixelBox>& boxes) {
    Flush();
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
        underPixels_.clear();
        return;
    }
    const int w = surface_->w, h = surface_->h;
    const auto* pixels = static_cast<const uint8_t*>(surface_->pixels);
    for (const render::PixelBox& d : boxes) {
        const render::PixelBox b = d.Intersect({0, 0, w, h});
        for (int y = b.y0; y < b.y1; ++y)
            std::memcpy(underPixels_.data() + (size_t(y) * size_t(w) + size_t(b.x0)) * 4,
                        pixels + size_t(y) * size_t(surface_->pitch) + size_t(b.x0) * 4, size_t(b.x1 - b.x0) * 4);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

bool SdlRenderDevice::DimInto(const render::CommandList& frame, size_t top, size_t art, bool& placed) {
    // Where the target's pixels are given, the frame under the window is kept as pixels too (taken where it was
    // drawn) and put down dimmed in one pass, instead of a copy and a blended fill of the whole screen; the
    // window's picture, scaled (each pixel the picture's nearest) and faded, is blended over each row as it is
    // dimmed, while the row is still in the cache.
    placed = false;
    if (!surface_ || underPixels_.size() != size_t(surface_->w) * size_t(surface_->h) * 4) return false;
    const uint32_t f = surface_->format->format;
    const bool swap = f == SDL_PIXELFORMAT_BGRA32 || f == SDL_PIXELFORMAT_RGB888;
    const int w = surface_->w, h = surface_->h;
    dims_.clear();
    for (size_t i = top; i < art; ++i) {
        const Color& c = frame.VerticesOf(frame.commands()[i])[0].color;
        const unsigned a = Byte(c.a), r = Byte(c.r), g = Byte(c.g), b = Byte(c.b);
        const unsigned in[4] = {swap ? b : r, g, swap ? r : b, 255};
        Dim d;
        for (int k = 0; k < 4; ++k) d.term[k] = uint8_t(in[k] * a >> 8);
        d.weight = uint16_t(255 - a);
        dims_.push_back(d);
    }
    // Where the picture lands, and which of its pixels each column and row takes.
    const auto& picture = frame.commands()[art];
    const Art* window = PremultipliedArt(picture.art, f == SDL_PIXELFORMAT_RGBA32 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_BGRA32);
    const uint16_t fade = Byte(picture.alpha);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, x = 0, y = 0, dw = 0, dh = 0;
    if (window) {
        dw = picture.extent.x > 0 ? int(picture.extent.x) : window->w, dh = picture.extent.y > 0 ? int(picture.extent.y) : window->h;
        x = int(picture.at.x), y = int(picture.at.y);
        x0 = std::max(0, x), y0 = std::max(0, y), x1 = std::min(w, x + dw), y1 = std::min(h, y + dh);
        if (x0 >= x1 || y0 >= y1 || fade == 0) x1 = x0, y1 = y0;
        columns_.resize(size_t(std::max(0, x1 - x0)));
        for (int dx = x0; dx < x1; ++dx)
            columns_[size_t(dx - x0)] = std::clamp(int((float(dx - x) + 0.5f) * float(window->w) / float(dw)), 0, window->w - 1) * 4;
    }
    SDL_RenderFlush(renderer_);
        if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    for (int row = 0; row < h; ++row) {
        uint8_t* to = pixels + size_t(row) * size_t(surface_->pitch);
        const uint8_t* from = underPixels_.data() + size_t(row) * size_t(w) * 4;
        if (dims_.empty()) std::memcpy(to, from, size_t(w) * 4);
        for (size_t i = 0; i < dims_.size(); ++i) DimRow(i == 0 ? from : to, dims_[i].term, dims_[i].weight, to, w);
        if (row < y0 || row >= y1) continue;
        const int sy = std::clamp(int((float(row - y) + 0.5f) * float(window->h) / float(dh)), 0, window->h - 1);
        BlendPickedRow(window->premultiplied.data() + size_t(sy) * size_t(window->w) * 4, columns_.data(), fade, to + size_t(x0) * 4, x1 - x0);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    placed = window != nullptr;
    return true;
}

size_t SdlRenderDevice::MovingWindowStart(const render::CommandList& frame, size_t& art) const {
    using Kind = render::CommandList::Command::Kind;
    const auto& commands = frame.commands();
    const Vec2 size = pixelSize();
    const int w = int(size.x), h = int(size.y);
    // A rect of one colour over the whole screen.
    auto dim = [&](const render::CommandList::Command& c) {
        if (c.kind != Kind::Triangles || c.image || !c.clip.Empty() || c.count != 4 || c.indexCount != 6) return false;
        const render::Vertex* v = frame.VerticesOf(c);
        float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
        for (int i = 1; i < 4; ++i) {
            x0 = std::min(x0, v[i].position.x), y0 = std::min(y0, v[i].position.y);
            x1 = std::max(x1, v[i].position.x), y1 = std::max(y1, v[i].position.y);
        }
        if (x0 > 0 || y0 > 0 || x1 < float(w) || y1 < float(h)) return false;
        for (int i = 0; i < 4; ++i)
            if ((v[i].position.x != x0 && v[i].position.x != x1) || (v[i].position.y != y0 && v[i].position.y != y1) ||
                !(v[i].color == v[0].color))
                return false;
        // Two triangles over the four corners.
        const int* idx = frame.IndicesOf(c);
        int seen = 0;
        for (int i = 0; i < 6; ++i) {
            if (idx[i] < 0 || idx[i] > 3) return false;
            seen |= 1 << idx[i];
        }
        return seen == 15;
    };
    // A picture copied faded or scaled (so changing from frame to frame) right over such fills.
    for (size_t i = commands.size(); i-- > frame.world() + 1;) {
        const auto& c = commands[i];
        if (c.kind != Kind::Art || !c.clip.Empty()) continue;
        const auto it = art_.find(c.art);
        if (it == art_.end() || (c.alpha >= 1 && int(c.extent.x) == it->second.w && int(c.extent.y) == it->second.h)) continue;
        size_t first = i;
        while (first > frame.world() && dim(commands[first - 1])) --first;
        if (first == i) continue;
        art = i;
        return first;
    }
    art = commands.size();
    return commands.size();
}

void SdlRenderDevice::DrawMovingWindow(const render::CommandList& frame, size_t top, size_t art) {
    const auto& commands = frame.commands();
    size_t i = top;
    bool placed = false;
    if (DimInto(frame, top, art, placed)) {
        i = art;
    } else if (composed_) {
        SDL_SetTextureBlendMode(composed_, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, composed_, nullptr, nullptr);
    }
    for (; i < art; ++i) {
        const auto& c = commands[i];
        const Color& k = frame.VerticesOf(c)[0].color;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        blendNow_ = SDL_BLENDMODE_BLEND;
        SDL_SetRenderDrawColor(renderer_, Byte(k.r), Byte(k.g), Byte(k.b), Byte(k.a));
        SDL_RenderFillRect(renderer_, nullptr);
    }
    const auto& picture = commands[art];
    if (!placed) DrawArt(picture.art, picture.at, picture.alpha, picture.extent);
    Flush();
    // What stands over the window is drawn straight over it.
    const Vec2 size = pixelSize();
    if (art + 1 < commands.size()) Redraw(frame, {0, 0, int(size.x), int(size.y)}, art + 1, commands.size());
}

render::PixelImage SdlRenderDevice::ReadFrame() {
    Flush();
    const Vec2 size = pixelSize();
    render::PixelImage image(int(size.x), int(size.y));
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    if (!software_ && canvas_) SDL_SetRenderTarget(renderer_, canvas_);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4);
    SDL_SetRenderTarget(renderer_, was);
    return image;
}

bool SdlRenderDevice::Present() {
    Flush();
    const bool show = changed_;
    if (show) {
        if (!software_ && canvas_) {
            SDL_SetTextureBlendMode(canvas_, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, canvas_, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer_);
        changed_ = false;
    }
    EndFrame();
    return show;
}

void SdlRenderDevice::SetClip(const render::Rect* pixels) {
    if (!pixels) return SetClipBox(nullptr);
    const int x0 = int(std::floor(pixels->x)), y0 = int(std::floor(pixels->y));
    const render::PixelBox box{x0, y0, std::max(x0, int(std::ceil(pixels->x + pixels->w))), std::max(y0, int(std::ceil(pixels->y + pixels->h)))};
    SetClipBox(&box);
}

void SdlRenderDevice::EndFrame() {
    ++frame_;
    Evict(text_, frame_, kMaxTexts);
    Evict(images_, frame_, kMaxTexts);
}

}  // namespace platform::sdl
