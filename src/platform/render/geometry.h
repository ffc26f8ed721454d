#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"

namespace platform::render {

// An axis-aligned rectangle: (x, y) is its minimum corner.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 center() const { return {x + w / 2, y + h / 2}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// A 2D affine map, p' = (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float Scale() const;  // the uniform scale that best stands for it
    Affine Inverse() const;
    Affine Then(const Affine& outer) const;  // this, then outer
};

// One vertex as the device takes it: pixel position (y down), colour, texture coordinate.
struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

// A straight RGBA image (8 bits a channel, rows top to bottom). The id changes whenever the pixels do,
// so devices can cache their own copy.
struct PixelImage {
    PixelImage() = default;
    PixelImage(int w, int h);
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t id = 0;

    void Touch();  // call after changing the pixels
    uint32_t At(int x, int y) const;  // 0xRRGGBBAA
    void Set(int x, int y, Color c);
};

inline Color WithAlpha(Color c, float alphaFactor) { return {c.r, c.g, c.b, c.a * alphaFactor}; }
Color Lerp(Color a, Color b, float t);
Color Hex(uint32_t rrggbb, float alpha = 1);

}  // namespace platform::render
