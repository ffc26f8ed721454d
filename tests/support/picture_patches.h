#pragma once
#include <cstdlib>
#include <vector>

#include "platform/render/geometry.h"

namespace pizzeria {

// Pixels where two pictures of the same size differ by more than a few steps of a channel, together with
// all eight around them: a shape drawn, left out or posed differently shows as such a patch, where rounding
// the edge of a shape or a glyph one pixel the other way does not. The first such pixel is `at`.
inline int DifferentPatches(const platform::render::PixelImage& a, const platform::render::PixelImage& b, int& at) {
    const int w = a.width, h = a.height;
    std::vector<char> differs(size_t(w * h));
    for (int i = 0; i < w * h; ++i)
        for (int k = 0; k < 3; ++k) differs[size_t(i)] |= std::abs(int(a.rgba[size_t(i) * 4 + k]) - int(b.rgba[size_t(i) * 4 + k])) > 3;
    int count = 0;
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            bool all = true;
            for (int dy = -1; dy <= 1 && all; ++dy)
                for (int dx = -1; dx <= 1 && all; ++dx) all = differs[size_t((y + dy) * w + x + dx)];
            if (all && count++ == 0) at = y * w + x;
        }
    return count;
}

}  // namespace pizzeria
