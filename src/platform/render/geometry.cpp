/*
 * Does the arithmetic behind 2D maps, packed pixels and colours. Writing pixels through Set leaves
 * an image's id as it was; Touch then hands out a fresh one, which tells a device that its cached
 * copy is stale.
 */
#include "platform/render/geometry.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::render {

// The root of the area factor: stretching by 2 and 8 gives 4, and a mirrored map still gives a
// positive scale.
float Affine::Scale() const { return std::sqrt(std::abs(a * d - b * c)); }

Affine Affine::Inverse() const {
    const float det = a * d - b * c;
    // A map that flattens the plane has no inverse; the identity is returned in its place.
    if (det == 0) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine Affine::Then(const Affine& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b, o.a * c + o.c * d, o.b * c + o.d * d,
            o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

namespace {
// Starts at 1, so a default-made image, whose id is 0, is not mistaken for a touched one.
std::atomic<uint64_t> nextImageId{1};
uint8_t Byte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

PixelImage::PixelImage(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) { Touch(); }

void PixelImage::Touch() { id = nextImageId++; }

// Needs x and y inside the image; only Set checks them.
uint32_t PixelImage::At(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PixelImage::Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
}

Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Hex(uint32_t rgb, float alpha) {
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f, alpha};
}

}  // namespace platform::render
