/*
 * Turns marked-up text into positioned runs, measured in pixels. Markup is cut into spans of one
 * size and colour, spans into words and line breaks, and words are placed on lines; a last pass
 * aligns the lines and sets their runs on a shared baseline. Widths and heights come from the
 * TextMetrics passed in, so a result holds only for those metrics. The fitting and preferred-size
 * queries run the same layout and read its block size.
 */
#include "platform/render/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <limits>

namespace platform::render {
namespace {
ApproximateMetrics approximate;
// Not owned: the object must outlive its use here. Null means the approximate metrics answer.
TextMetrics* active = nullptr;

bool ParseNumber(std::string_view s, float& out) {
    // The number must fill the whole string, so "12px", an empty value or a leading plus sign is
    // refused.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseColor(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    unsigned v = 0;
    auto r = std::from_chars(s.data() + 1, s.data() + s.size(), v, 16);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    // Six digits get full alpha: "#FF8000" becomes 0xFF8000FF, giving red 1, green 128/255, blue
    // 0, alpha 1.
    if (s.size() == 7) v = v << 8 | 0xFF;
    out = {float(v >> 24) / 255.0f, float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f,
           float(v & 255) / 255.0f};
    return true;
}

struct Token {
    std::string text;
    float size;
    Color color;
    bool spaceBefore;
    bool newline;
};

std::vector<Token> Tokenize(const std::vector<RichSpan>& spans) {
    std::vector<Token> out;
    // Outlives each span, so a space ending one span still separates the next span's first word. A
    // word whose colour changes midway becomes two tokens with no space between. Runs of spaces
    // collapse to one.
    bool pendingSpace = false;
    for (auto& s : spans) {
        std::string word;
        auto flush = [&] {
            if (word.empty()) return;
            out.push_back({word, s.size, s.color, pendingSpace, false});
            word.clear();
            pendingSpace = false;
        };
        for (char ch : s.text) {
            if (ch == ' ' || ch == '\t') {
                flush();
                pendingSpace = true;
            } else if (ch == '\n') {
                flush();
                out.push_back({"", s.size, s.color, false, true});
                pendingSpace = false;
            } else {
                word += ch;
            }
        }
        flush();
    }
    return out;
}
}  // namespace

TextMetrics& TextMetrics::Active() { return active ? *active : approximate; }
void TextMetrics::SetActive(TextMetrics* metrics) { active = metrics; }

int Utf8Length(std::string_view s) {
    // Counts the bytes that start a character; UTF-8 continuation bytes (10xxxxxx) are passed
    // over.
    int n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

float FitWorldLabel(std::string_view richText, const TextStyle& style, Vec2 plateSize, TextMetrics& metrics, float scale) {
    if (plateSize.x <= 0 || plateSize.y <= 0 || scale <= 0) return style.fontSize;
    auto fits = [&](float size) {
        TextStyle s = style;
        s.fontSize = size;
        // Without wrapping the width limit of 0 breaks no line, and alignment does not alter the
        // block size.
        s.wrap = false;
        const TextBlock b = LayOutText(richText, s, 0, metrics, scale);
        return b.size.x <= plateSize.x * scale && b.size.y <= plateSize.y * scale;
    };
    if (fits(style.fontSize)) return style.fontSize;
    const int bottom = int(std::ceil(style.minPixels));
    // Steps down in whole pixels: size 20 at scale 1.5 is 30 pixels, then 29, and so on. It stops
    // at the minimum, since layout raises smaller sizes to it anyway; that size is returned even
    // if the text still overflows.
    for (int px = int(std::floor(style.fontSize * scale)); px > bottom; --px)
        if (fits(float(px) / scale)) return float(px) / scale;
    return std::max(float(bottom), 1.0f) / scale;
}

float LegibleFloor(float viewHeightPixels) {
    return 14.0f * std::max(1.0f, viewHeightPixels / 960.0f) * TextScale::factor;
}

float LegibleFloor(Vec2 viewPixels) {
    // A tall view is judged by its width as if it were 9:16, so 1080x2400 counts as 1920 high and
    // gets the same floor as 1080x1920: 28 times the text factor.
    return LegibleFloor(std::min(viewPixels.y, viewPixels.y > viewPixels.x ? viewPixels.x * 960.0f / 540.0f : viewPixels.y));
}

float ApproximateMetrics::Advance(std::string_view utf8, float size) { return float(Utf8Length(utf8)) * size * 0.55f; }

std::vector<RichSpan> ParseRichText(std::string_view text, float baseSize, Color baseColor) {
    std::vector<RichSpan> spans;
    std::vector<float> sizes{baseSize};
    std::vector<Color> colors{baseColor};
    std::string current;
    auto flush = [&] {
        if (!current.empty()) spans.push_back({current, sizes.back(), colors.back()});
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                // Tag names are case-insensitive: "<SIZE=28>" is "<size=28>" (hex digits read either way).
                std::string lowered(text.substr(i + 1, close - i - 1));
                for (char& ch : lowered) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                const std::string_view tag = lowered;
                bool known = true;
                float v = 0;
                Color c;
                if (tag.starts_with("size=") && tag.ends_with("%") && ParseNumber(tag.substr(5, tag.size() - 6), v)) {
                    // Text gathered so far must be flushed before the stack changes, or it would
                    // take the new style.
                    flush();
                    // A percentage is of the enclosing size: 50% inside 40 gives 20.
                    sizes.push_back(sizes.back() * v / 100.0f);
                } else if (tag.starts_with("size=") && ParseNumber(tag.substr(5), v)) {
                    flush();
                    sizes.push_back(v);
                } else if (tag == "/size") {
                    flush();
                    // The base entry stays, so a surplus closing tag is swallowed without emptying
                    // the stack.
                    if (sizes.size() > 1) sizes.pop_back();
                } else if (tag.starts_with("color=") && ParseColor(tag.substr(6), c)) {
                    flush();
                    // Multiplied by the base alpha so that coloured parts fade along with the
                    // rest.
                    colors.push_back({c.r, c.g, c.b, c.a * baseColor.a});
                } else if (tag == "/color") {
                    flush();
                    if (colors.size() > 1) colors.pop_back();
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unknown or unclosed tag is kept as ordinary text, starting with its bracket.
        current += text[i++];
    }
    flush();
    return spans;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (auto& s : ParseRichText(text, 1, Color::White())) out += s.text;
    return out;
}

TextBlock LayOutText(std::string_view richText, const TextStyle& style, float maxWidth, TextMetrics& m, float scale) {
    auto spans = ParseRichText(richText, style.fontSize, style.color);
    // The minimum applies after scaling, to each span, so small size tags are raised too.
    for (auto& s : spans) s.size = std::max(s.size * scale, style.minPixels);
    const auto tokens = Tokenize(spans);
    struct Line {
        std::vector<PlacedRun> runs;
        float width = 0, ascent = 0, height = 0;
    };
    std::vector<Line> lines(1);
    auto place = [&](const Token& t, bool withSpace) {
        Line& line = lines.back();
        const std::string text = withSpace ? " " + t.text : t.text;
        const float w = m.Advance(text, t.size);
        line.runs.push_back({text, t.size, t.color, {line.width, 0}, w});
        line.width += w;
        line.ascent = std::max(line.ascent, m.Ascent(t.size));
        line.height = std::max(line.height, m.LineHeight(t.size));
    };
    for (const Token& t : tokens) {
        if (t.newline) {
            // A blank line takes its height from the span holding the line break.
            if (lines.back().height == 0) lines.back().height = m.LineHeight(t.size), lines.back().ascent = m.Ascent(t.size);
            lines.emplace_back();
            continue;
        }
        Line& line = lines.back();
        const bool space = t.spaceBefore && !line.runs.empty();
        // Lines break only at spaces: a word too wide for an empty line overflows. At width 80 of
        // 100, a word measuring 25 with its space moves down and loses the space.
        if (style.wrap && space && line.width + m.Advance(" " + t.text, t.size) > maxWidth) {
            lines.emplace_back();
            place(t, false);
        } else {
            place(t, space);
        }
    }
    TextBlock block;
    float y = 0;
    for (Line& line : lines) {
        // Reached by empty text or after a trailing line break, which still take up one line of
        // the base size.
        if (line.height == 0) {
            const float size = std::max(style.fontSize * scale, style.minPixels);
            line.height = m.LineHeight(size), line.ascent = m.Ascent(size);
        }
        block.size.x = std::max(block.size.x, line.width);
    }
    // With a practically unlimited width, lines align within the widest one instead.
    const float alignWidth = maxWidth < std::numeric_limits<float>::max() / 2 ? maxWidth : block.size.x;
    for (Line& line : lines) {
        float x = 0;
        if (style.hAlign == HAlign::Center) x = (alignWidth - line.width) / 2;
        if (style.hAlign == HAlign::Right) x = alignWidth - line.width;
        for (PlacedRun& r : line.runs) {
            // Shared baseline: with a line ascent of 30, a run of ascent 20 starts 10 lower.
            r.topLeft = {r.topLeft.x + x, y + line.ascent - m.Ascent(r.size)};
            block.runs.push_back(std::move(r));
        }
        block.lineWidths.push_back(line.width);
        y += line.height;
    }
    block.size.y = y;
    return block;
}

Vec2 PreferredTextSize(std::string_view richText, float fontSize, Vec2 box, bool wrap) {
    TextStyle style;
    style.fontSize = fontSize;
    style.wrap = wrap;
    style.hAlign = HAlign::Left;
    // Only the box's width matters; its height is not read.
    return LayOutText(richText, style, box.x, TextMetrics::Active()).size;
}

}  // namespace platform::render
