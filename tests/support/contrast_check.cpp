/*
 * Measures how well texts stand out by rendering a world twice, without and with its texts, and
 * comparing the two captures inside each text's rectangle. The renderer draws through Tap, which
 * forwards to the offscreen device and records each run of text with its colours, its clip and
 * whether something later covers it. Measure turns the runs into ratios, and Check words those
 * below the limit. The world must not change between the two passes, since a pixel counts as text
 * only where the captures differ.
 */
#include "support/contrast_check.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pizzeria::test {
namespace {
using namespace platform;
using render::Rect;

// Red sits in the top byte, then green, then blue; the lowest byte is ignored. 0xFF800000 gives
// about (1, 0.5, 0).
Color ColorAt(const render::PixelImage& img, int x, int y) {
    const uint32_t p = img.At(x, y);
    return {float(p >> 24) / 255, float((p >> 16) & 255) / 255, float((p >> 8) & 255) / 255, 1};
}

// The largest difference of one channel, not a sum: (1, 0.5, 0) and (0.9, 0.5, 0.3) are 0.3 apart.
// Alpha takes no part.
float Distance(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Undoes the sRGB curve before weighting the channels, so black gives 0 and white 1.
float Luminance(Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// Takes its own copy, since nth_element reorders it. An even count gives the upper of the two
// middle values: 1, 2, 3, 4 gives 3.
float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}
}  // namespace

// Passes everything to the offscreen device, keeps no pictures (so every text is drawn as a run of its own)
// and notes each run of text; with texts off it draws everything but them.
class ContrastCheck::Tap : public render::RenderDevice {
public:
    struct Run {
        std::string text;
        float size;
        Vec2 at;
        Color color, outline;
        Rect clip;
        bool clipped;
        bool covered = false;
    };
    explicit Tap(sdl::SdlRenderDevice& device) : device_(device) {}
    Vec2 pixelSize() const override { return device_.pixelSize(); }
    void Clear(Color color) override {
        runs.clear();
        device_.Clear(color);
    }
    using RenderDevice::DrawTriangles;
    void DrawTriangles(const render::Vertex* v, int n, const int* idx, int m, const render::PixelImage* t) override {
        device_.DrawTriangles(v, n, idx, m, t);
        // A see-through layer drawn later covers the texts under it: a window's dimmed backdrop over the screen.
        if (n <= 0 || v[0].color.a >= 0.99f) return;
        // The bounding box of all the vertices stands for the shape, while the first vertex's
        // alpha alone has decided that it is see-through.
        float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
        for (int i = 1; i < n; ++i)
            x0 = std::min(x0, v[i].position.x), y0 = std::min(y0, v[i].position.y), x1 = std::max(x1, v[i].position.x),
            y1 = std::max(y1, v[i].position.y);
        // So does one drawn over a text's middle (the interface's band over the world scrolled under it).
        for (Run& r : runs) {
            // A run of 100 by 20 at (50, 40) has its middle at (100, 50); a layer that only
            // touches its edge leaves it measured.
            const Vec2 size = device_.TextRunSize(r.text, r.size), mid{r.at.x + size.x / 2, r.at.y + size.y / 2};
            if (mid.x >= x0 && mid.x <= x1 && mid.y >= y0 && mid.y <= y1) r.covered = true;
        }
    }
    void DrawTextRun(std::string_view utf8, float size, Vec2 at, Color color) override {
        runs.push_back({std::string(utf8), size, at, color, {0, 0, 0, 0}, clip_, clipped_});
        if (drawTexts) device_.DrawTextRun(utf8, size, at, color);
    }
    void DrawOutlinedTextRun(std::string_view utf8, float size, Vec2 at, Color color, Color outline) override {
        runs.push_back({std::string(utf8), size, at, color, outline, clip_, clipped_});
        if (drawTexts) device_.DrawOutlinedTextRun(utf8, size, at, color, outline);
    }
    render::TextMetrics& metrics() override { return device_.metrics(); }
    void SetClip(const Rect* pixels) override {
        // Lifting the clip leaves the old rectangle in clip_, so clipped_ has to be read first.
        clipped_ = pixels != nullptr;
        if (pixels) clip_ = *pixels;
        device_.SetClip(pixels);
    }
    Vec2 TextRunSize(std::string_view utf8, float size) override { return device_.TextRunSize(utf8, size); }

    bool drawTexts = true;
    std::vector<Run> runs;

private:
    sdl::SdlRenderDevice& device_;
    Rect clip_{};
    bool clipped_ = false;
};

ContrastCheck::ContrastCheck(Vec2 screenPixels) : target_(int(screenPixels.x), int(screenPixels.y)) {
    // Without a target the renderer stays null, and Measure and Check then return empty lists.
    if (!target_.ok()) return;
    tap_ = std::make_unique<Tap>(target_.device());
    renderer_ = std::make_unique<render::SceneRenderer>(*tap_);
}

// Defined here because deleting through unique_ptr needs the whole of Tap, which the header only
// declares.
ContrastCheck::~ContrastCheck() = default;

// The order of the colours does not matter. White on black gives 1.05 / 0.05 = 21, and equal
// colours give 1.
float ContrastCheck::Ratio(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<ContrastCheck::Measured> ContrastCheck::Measure(World& world) {
    std::vector<Measured> out;
    if (!renderer_) return out;
    tap_->drawTexts = false;
    renderer_->Render(world);
    const render::PixelImage plain = target_.Capture();
    tap_->drawTexts = true;
    renderer_->Render(world);
    const render::PixelImage drawn = target_.Capture();
    const std::vector<Tap::Run> runs = tap_->runs;
    const int w = drawn.width, h = drawn.height;
    for (const Tap::Run& run : runs) {
        const bool outlined = run.outline.a > 0;
        const Color outline = run.outline;
        if (run.covered || run.color.a < 0.9f || run.text.find_first_not_of(' ') == std::string::npos) continue;
        const Vec2 size = tap_->TextRunSize(run.text, run.size);
        // One pixel of margin takes in edges and outlines that spill over; the clip and the
        // picture's bounds then cut it, so the loops read inside the captures.
        int x0 = int(std::floor(run.at.x)) - 1, y0 = int(std::floor(run.at.y)) - 1;
        int x1 = int(std::ceil(run.at.x + size.x)) + 1, y1 = int(std::ceil(run.at.y + size.y)) + 1;
        if (run.clipped) {
            x0 = std::max(x0, int(std::floor(run.clip.x))), y0 = std::max(y0, int(std::floor(run.clip.y)));
            x1 = std::min(x1, int(std::ceil(run.clip.x + run.clip.w))), y1 = std::min(y1, int(std::ceil(run.clip.y + run.clip.h)));
        }
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
        const Color ink{run.color.r, run.color.g, run.color.b, 1};
        std::vector<float> ratios, inkLum, ringLum;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Color a = ColorAt(drawn, x, y), b = ColorAt(plain, x, y);
                if (Distance(a, b) < 0.2f) continue;  // the text changed nothing here
                // Only pixels close to the full ink count. The blended ones at a glyph's edge lie
                // between ink and plate and would pull the ratio down.
                if (Distance(a, ink) < 0.1f) {
                    ratios.push_back(Ratio(a, b));
                    inkLum.push_back(Luminance(a));
                } else if (outlined && Distance(a, {outline.r, outline.g, outline.b, 1}) < 0.1f) {
                    ringLum.push_back(Luminance(a));
                }
            }
        if (ratios.size() < 4) continue;  // covered, clipped away or too small to tell
        // A run with an outline is judged by it only if pixels of that outline were found;
        // otherwise it is measured against its plate.
        Measured m{run.text, 0, outlined && !ringLum.empty(), {float(x0), float(y0), float(x1 - x0), float(y1 - y0)}};
        if (m.outlined) {
            const float li = Median(inkLum), lo = Median(ringLum);
            m.ratio = (std::max(li, lo) + 0.05f) / (std::min(li, lo) + 0.05f);
        } else {
            // Against the plate beneath its glyphs: the worst tenth of them counts, for a busy plate.
            std::sort(ratios.begin(), ratios.end());
            // The ratios are sorted upwards, so 50 pixels take index 5, the sixth lowest, and
            // fewer than ten take the lowest.
            m.ratio = ratios[ratios.size() / 10];
        }
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<std::string> ContrastCheck::Check(World& world, const std::string& where, float least) {
    std::vector<std::string> out;
    for (const Measured& m : Measure(world))
        if (m.ratio < least) {
            std::ostringstream s;
            // Two decimals once std::fixed is set further on, and it stays set for the limit too:
            // 4.5 is printed as 4.50.
            s.precision(2);
            s << where << ": \"" << m.text << "\" has a contrast of " << std::fixed << m.ratio << ":1 against its "
              << (m.outlined ? "outline" : "plate") << " at (" << std::lround(m.box.x) << ", " << std::lround(m.box.y)
              << "), less than " << least << ":1";
            out.push_back(s.str());
        }
    return out;
}

}  // namespace pizzeria::test
