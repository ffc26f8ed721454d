#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace platform::render {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float fontSize = 24;
    Color color = Color::White();
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;
    // Runs are drawn at least this many pixels high (after scaling): the screen's legible floor for a label,
    // 0 for none.
    float minPixels = 0;
    // Drawn round every glyph a pixel wide, under it (clear: none): a label on a dark or busy plate keeps its
    // contrast against the outline whatever lies beneath.
    Color outline{0, 0, 0, 0};
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// The legible floor of the screen being drawn, in pixels: set by the renderer each frame from the screen's
// height (0 before the first frame: no floor). Every label drawn, and every fit made for one, keeps to it.
struct TextFloor {
    static inline float pixels = 0;
};

// The player's text size: every label is drawn this many times its authored size on a plate grown as much,
// and the legible floor rises with it. 1 is the game's own look.
struct TextScale {
    static inline float factor = 1;
};

// Font measurements in the units of the size asked for. The active metrics are the real font's once a
// device is open; before that (and in tests without one) an approximation stands in.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float Advance(std::string_view utf8, float size) = 0;
    virtual float LineHeight(float size) = 0;
    virtual float Ascent(float size) = 0;

    static TextMetrics& Active();
    static void SetActive(TextMetrics* metrics);  // nullptr: back to the approximation
};

// Every glyph 0.55 of the size wide, lines 1.2 of the size high.
class ApproximateMetrics : public TextMetrics {
public:
    float Advance(std::string_view utf8, float size) override;
    float LineHeight(float size) override { return size * 1.2f; }
    float Ascent(float size) override { return size * 0.95f; }
};

// A piece of text of one size and colour, from the tags "<size=N>", "<size=N%>" and "<color=#RRGGBB[AA]>"
// (their names in any case: "<SIZE=28>").
struct RichSpan {
    std::string text;
    float size;
    Color color;
};
std::vector<RichSpan> ParseRichText(std::string_view text, float baseSize, Color baseColor);
std::string StripRichText(std::string_view text);

// Runs placed with y measured down from the top of the block.
struct PlacedRun {
    std::string text;
    float size;
    Color color;
    Vec2 topLeft;
    float width;
};
struct TextBlock {
    std::vector<PlacedRun> runs;
    Vec2 size;  // the width of the widest line, the height of all lines
    std::vector<float> lineWidths;
};
// Lays out within maxWidth (wrapping at spaces when style.wrap); alignment moves the lines inside maxWidth.
// Every size (the style's and the tags') is multiplied by scale, so the block comes out in pixels when drawn.
TextBlock LayOutText(std::string_view richText, const TextStyle& style, float maxWidth, TextMetrics& metrics,
                     float scale = 1);

// The size a label wants when laid out within a box, in the label's own units (what self-sizing labels read).
Vec2 PreferredTextSize(std::string_view richText, float fontSize, Vec2 box, bool wrap = true);

// The font size a one-line world label is drawn at on a plate of plateSize (local units; none when zero): its own
// size where that fits, else the largest whole pixel size that does, never below style.minPixels.
float FitWorldLabel(std::string_view richText, const TextStyle& style, Vec2 plateSize, TextMetrics& metrics, float scale);

int Utf8Length(std::string_view s);

// The smallest font a label is drawn with, in pixels, on a view this many pixels high: 14 on a view 960 high,
// growing with taller views, the same whichever way the screen is turned. Shorter views keep 14: smaller
// than that a word's strokes run together on any screen. Large text raises it with the text (TextScale).
float LegibleFloor(float viewHeightPixels);
// The same for a view of this many pixels: an upright view taller than 16:9 keeps the floor of its width's
// 16:9 view (a taller phone is no wider in the hand, and its letters are no larger).
float LegibleFloor(Vec2 viewPixels);

}  // namespace platform::render
