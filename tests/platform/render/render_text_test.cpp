#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/render/text_layout.h"
#include "platform/sdl/font_cache.h"
#include "platform/sdl/font_locator.h"
#include "platform/sdl/offscreen_target.h"

using namespace platform;
using namespace platform::render;

TEST(RenderText, ParsesSizeAndColourTags) {
    const auto spans = ParseRichText("Level <size=28>12</size> up <color=#FF0000>now</color><b>", 48, Color::White());
    ASSERT_EQ(spans.size(), 5u);
    EXPECT_EQ(spans[0].text, "Level ");
    EXPECT_EQ(spans[0].size, 48);
    EXPECT_EQ(spans[1].text, "12");
    EXPECT_EQ(spans[1].size, 28);
    EXPECT_EQ(spans[2].text, " up ");
    EXPECT_EQ(spans[2].size, 48);
    EXPECT_EQ(spans[3].text, "now");
    EXPECT_EQ(spans[3].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(spans[4].text, "<b>");  // unknown tags stay as text
    EXPECT_EQ(ParseRichText("<size=50%>x</size>", 40, Color::White())[0].size, 20);
    EXPECT_EQ(StripRichText("<size=28>$</size>1.5K"), "$1.5K");
    EXPECT_EQ(StripRichText("a < b"), "a < b");
}

TEST(RenderText, TagNamesAreReadInAnyCase) {
    const struct {
        const char* text;
        const char* plain;
        float secondSize;
    } cases[] = {
        {"1 <SIZE=28>HR</size>", "1 HR", 28},
        {"1 <Size=28>HR</SIZE>", "1 HR", 28},
        {"1 <size=50%>HR</Size>", "1 HR", 24},
        {"1 <COLOR=#ff0000>HR</Color>", "1 HR", 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto spans = ParseRichText(c.text, 48, Color::White());
        ASSERT_EQ(spans.size(), 2u);
        EXPECT_EQ(spans[1].text, "HR");
        EXPECT_EQ(spans[1].size, c.secondSize);
        EXPECT_EQ(StripRichText(c.text), c.plain);
    }
    EXPECT_EQ(ParseRichText("<COLOR=#FF0000>x", 10, Color::White())[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(StripRichText("<B>bold</B>"), "<B>bold</B>");  // unknown tags stay as text in any case
}

class RenderTextMeasure : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            fonts_ = std::make_unique<sdl::FontCache>(sdl::LocateFont());
            ASSERT_TRUE(fonts_->hasFont());
            TextMetrics::SetActive(fonts_.get());
        }
    }
    void TearDown() override { TextMetrics::SetActive(nullptr); }
    std::unique_ptr<sdl::FontCache> fonts_;
};

TEST_P(RenderTextMeasure, LongerTextIsWiderAndSmallerTagsAreSmaller) {
    const Vec2 unlimited{1e9f, 1e9f};
    const Vec2 shortText = PreferredTextSize("Pizza", 40, unlimited);
    const Vec2 longText = PreferredTextSize("Pizza tower", 40, unlimited);
    EXPECT_GT(longText.x, shortText.x);
    EXPECT_NEAR(longText.y, shortText.y, 0.01);
    const Vec2 small = PreferredTextSize("<size=28>1000</size>", 48, unlimited);
    const Vec2 big = PreferredTextSize("<size=48>1000</size>", 28, unlimited);
    EXPECT_LT(small.x, big.x);
    EXPECT_LT(small.y, big.y);
}

TEST_P(RenderTextMeasure, WrapsWithinTheBoxAndGrowsInHeight) {
    const std::string text = "Hire a manager to run this floor while you are away";
    const Vec2 oneLine = PreferredTextSize(text, 30, {1e9f, 1e9f});
    const Vec2 wrapped = PreferredTextSize(text, 30, {oneLine.x / 3, 1e9f});
    EXPECT_LE(wrapped.x, oneLine.x / 3);
    EXPECT_GE(wrapped.y, oneLine.y * 3);
    const Vec2 unwrapped = PreferredTextSize(text, 30, {oneLine.x / 3, 1e9f}, false);
    EXPECT_EQ(unwrapped.x, oneLine.x);
    EXPECT_EQ(PreferredTextSize("a\nb", 30, {1e9f, 1e9f}).y, 2 * oneLine.y);
}

INSTANTIATE_TEST_SUITE_P(, RenderTextMeasure, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Font" : "Approximate"; });

// The floor grows with a larger screen either way up, but a phone taller than 16:9 keeps the floor its width
// has at 16:9, and a wide screen the floor of its height.
TEST(RenderText, TheLegibleFloorOfAScreenFollowsItsSizeNotItsLength) {
    const struct {
        Vec2 screen;
        float floor;
    } cases[] = {{{540, 960}, 14},        {{960, 540}, 14},  {{540, 1170}, 14}, {{1170, 540}, 14},
                 {{1080, 1920}, 28},      {{1080, 2340}, 28}, {{720, 1280}, 14 * 1280 / 960.0f},
                 {{400, 700}, 14},        {{1280, 720}, 14}};
    for (const auto& c : cases)
        EXPECT_NEAR(LegibleFloor(c.screen), c.floor, 0.01f) << c.screen.x << "x" << c.screen.y;
}

namespace {
// The ink runs across each row of a picture's left part (a pixel is ink when brighter than half).
std::vector<int> RowRuns(const PixelImage& img, int width) {
    std::vector<int> runs;
    for (int y = 0; y < img.height; ++y) {
        int n = 0;
        bool in = false;
        for (int x = 0; x < width; ++x) {
            const bool ink = (img.At(x, y) >> 24) > 127;
            if (ink && !in) ++n;
            in = ink;
        }
        runs.push_back(n);
    }
    return runs;
}

// Scales a picture down by k, each pixel the mean of its k x k block.
PixelImage Shrunk(const PixelImage& img, int k) {
    PixelImage out(img.width / k, img.height / k);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            float sum[3] = {0, 0, 0};
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const uint32_t p = img.At(x * k + i, y * k + j);
                    sum[0] += float(p >> 24), sum[1] += float((p >> 16) & 255), sum[2] += float((p >> 8) & 255);
                }
            out.Set(x, y, {sum[0] / float(k * k) / 255, sum[1] / float(k * k) / 255, sum[2] / float(k * k) / 255, 1});
        }
    return out;
}
}  // namespace

// A bold word at the floor size keeps every stroke: each row of it crosses as many strokes as the same word drawn
// four times as large and scaled down (a "B" whose middle bar is lost crosses two where it should cross one, a
// thinned stroke drops out of a row), give or take a row at the edges of the glyphs.
TEST(RenderText, SmallBoldWordsKeepTheStrokesOfTheirLargeDrawing) {
    const int floor = int(LegibleFloor(960));
    for (const char* word : {"Boost", "Chefs", "$", "\xC3\x9F", "\xC3\x89\xC3\x80\xC3\x9C", "Kitchen"}) {
        SCOPED_TRACE(word);
        sdl::OffscreenTarget small(200, 40), large(800, 160);
        ASSERT_TRUE(small.ok() && large.ok());
        ASSERT_TRUE(small.device().metrics().LineHeight(floor) > 0);
        small.device().Clear(Color::Black());
        large.device().Clear(Color::Black());
        small.device().DrawTextRun(word, float(floor), {4, 4}, Color::White());
        large.device().DrawTextRun(word, float(floor * 4), {16, 16}, Color::White());
        const float width = small.device().TextRunSize(word, float(floor)).x;
        const std::vector<int> drawn = RowRuns(small.Capture(), 8 + int(width));
        const std::vector<int> reference = RowRuns(Shrunk(large.Capture(), 4), 8 + int(width));
        // Rows compared at the vertical offset that matches best (the two sizes' ascents round apart).
        int best = 1 << 30;
        for (int shift = -1; shift <= 1; ++shift) {
            int differ = 0;
            for (size_t y = 1; y + 1 < drawn.size(); ++y) differ += std::abs(drawn[y] - reference[size_t(int(y) + shift)]);
            best = std::min(best, differ);
        }
        EXPECT_LE(best, 3);
    }
}
