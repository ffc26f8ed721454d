// pizzeria_icon SIZE FILE.png: draws the game's icon with the game's own art and renderer, SIZE pixels square.
// make_icons.sh runs it for every size the desktop's icon theme uses.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/canvas.h"
#include "platform/sdl/offscreen_target.h"
#include "scenes/art/art_kit.h"

namespace {
using namespace pizzeria::art;
using platform::render::PixelImage;

// The icon in a unit square (y up): the lit pizza tower's top floor under a big pizza on a dusk tile.
// `line` is the outline width in the same units, thicker at small sizes so the shapes keep their edge.
void DrawIcon(Canvas& c, float line) {
    const Rect tile{0.06f, 0.06f, 0.88f, 0.88f};
    OutlinedRect(c, tile, 0.16f, Hex(0x4d6fb8), line);
    c.FillRoundedRect({tile.x, tile.y + tile.h * 0.45f, tile.w, tile.h * 0.55f}, 0.16f, Hex(0x6a82c8));
    c.FillRect({tile.x, tile.y + tile.h * 0.45f, tile.w, tile.h * 0.2f}, Hex(0x6a82c8));
    c.FillRect({tile.x, tile.y + tile.h * 0.3f, tile.w, tile.h * 0.15f}, Hex(0xf59e5b));
    c.FillRoundedRect({tile.x, tile.y, tile.w, tile.h * 0.3f}, 0.16f, ink::asphalt);
    c.FillRect({tile.x, tile.y + tile.h * 0.14f, tile.w, tile.h * 0.16f}, ink::asphalt);

    // The top floor of the tower, with two lit windows, and the wooden ledge of its roof.
    const Rect floor{0.27f, tile.y, 0.46f, 0.3f};
    OutlinedRect(c, floor, 0, ink::brick, line);
    for (float dx : {-0.11f, 0.11f}) {
        const Rect win = Box(0.5f + dx, 0.2f, 0.13f, 0.15f);
        OutlinedRect(c, win, 0.015f, Hex(0xffe08a), line * 0.7f);
        c.FillRect({win.x, win.y + win.h * 0.45f, win.w, line * 0.8f}, ink::outline);
    }
    OutlinedRect(c, Box(0.5f, 0.375f, 0.56f, 0.05f), 0.015f, ink::woodDark, line);
    // The roof sign: a big pizza on a cream plate.
    OutlinedEllipse(c, {0.5f, 0.65f}, {0.35f, 0.26f}, ink::cream, line);
    Pizza(c, {0.5f, 0.65f}, 0.29f, line);
}

// Averages each `k` by `k` block into one pixel, weighting colours by their cover.
PixelImage Shrink(const PixelImage& big, int k) {
    PixelImage small(big.width / k, big.height / k);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const uint8_t* p = &big.rgba[(size_t(y * k + j) * size_t(big.width) + size_t(x * k + i)) * 4];
                    const double a = p[3] / 255.0;
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += p[ch] * a;
                    sum[3] += a;
                }
            uint8_t* out = &small.rgba[(size_t(y) * size_t(small.width) + size_t(x)) * 4];
            for (int ch = 0; ch < 3; ++ch) out[ch] = uint8_t(sum[3] > 0 ? std::clamp(sum[ch] / sum[3] + 0.5, 0.0, 255.0) : 0);
            out[3] = uint8_t(std::clamp(sum[3] / (k * k) * 255 + 0.5, 0.0, 255.0));
        }
    small.Touch();
    return small;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: pizzeria_icon SIZE FILE.png\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 8 || size > 1024) {
        std::fputs("pizzeria_icon: SIZE is from 8 to 1024 pixels\n", stderr);
        return 2;
    }
    // The renderer draws hard edges: draw the icon larger and shrink it, for smooth ones.
    const int k = std::max(4, 2048 / size), big = size * k;
    platform::sdl::OffscreenTarget target(big, big);
    if (!target.ok()) return 1;
    target.device().Clear({0, 0, 0, 0});
    Canvas canvas(target.device());
    canvas.SetTransform({float(big), 0, 0, -float(big), 0, float(big)});
    DrawIcon(canvas, std::max(0.018f, 1.1f / float(size)));
    return platform::sdl::SavePng(Shrink(target.Capture(), k), argv[2]) ? 0 : 1;
}
