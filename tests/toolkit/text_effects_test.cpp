/*
 * Checks the text helpers of the toolkit: a message that fades out, boxes sized from their text, a
 * dotted loading label and a font that shrinks to its plate. Each test builds its objects in a
 * fresh TestWorld, runs frames by hand and reads the resulting text, size or opacity. The font
 * tests also change static render settings, which outlive the world and must be put back at the
 * end.
 */
#include <gtest/gtest.h>

#include "platform/render/ui_rect.h"
#include "support/test_world.h"
#include "toolkit/alpha_group_fade_out.h"
#include "toolkit/loading_text.h"
#include "platform/render/drawable.h"
#include "toolkit/set_content_size_by_text.h"
#include "toolkit/shrink_to_fit.h"
#include "toolkit/text_resizer.h"

using namespace pizzeria;
using platform::render::UiRect;

namespace {
constexpr float kFrame = 1.0f / 30;

// The member initialisers run in declaration order: the line needs the world, and the fade needs
// the line. The line ends up hidden, so a test can see that SetText is what shows it.
struct FadeFixture {
    test::TestWorld env;
    GameObject* line = env.world.CreateGameObject("AccountWindow/Message");
    AlphaGroupFadeOut* fade = line->AddComponent<AlphaGroupFadeOut>();
    FadeFixture() {
        fade->txt = line->AddComponent<Text>();
        fade->group = line->AddComponent<CanvasGroup>();
        line->SetActive(false);
    }
};

// A label whose preferred size is given.
class FixedResizer : public TextResizer {
public:
    Vec2 preferred{};

protected:
    Vec2 PreferredSize(Vec2) const override { return preferred; }
};
}  // namespace

TEST(AlphaGroupFadeOutTest, HoldsHalfASecondThenStepsDownAndHides) {
    FadeFixture f;
    f.env.world.Frame(kFrame);
    f.fade->SetText("Email Sent");
    EXPECT_TRUE(f.line->activeSelf());
    EXPECT_EQ(f.fade->txt->text, "Email Sent");
    EXPECT_EQ(f.fade->alpha, 1);
    std::vector<float> steps;
    // Negative means no step seen yet.
    double firstStepAt = -1;
    const double shownAt = f.env.world.time().realtime;
    // The limit of 200 frames, about 6.7 seconds, ends the loop even if the line never hides.
    for (int i = 0; i < 200 && f.line->activeSelf(); ++i) {
        const float before = f.fade->alpha;
        f.env.world.Frame(kFrame);
        // Frames of the hold leave alpha unchanged and are not recorded, so steps holds the fade
        // alone.
        if (f.fade->alpha < before) {
            if (firstStepAt < 0) firstStepAt = f.env.world.time().realtime;
            steps.push_back(f.fade->alpha);
        }
    }
    EXPECT_GE(firstStepAt - shownAt, AlphaGroupFadeOut::kHoldSeconds - 1e-6);
    // A step is 4 / 30 = 0.133: seven leave 0.067, and the eighth would give -0.067. That raw
    // value may be recorded, yet alpha must read exactly 0 once the line is hidden.
    ASSERT_EQ(steps.size(), 8u);  // the eighth step reaches 0 or below
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(steps[i], 1 - 4 * kFrame * float(i + 1), 1e-4f);
    EXPECT_LE(steps[7], 0);
    EXPECT_EQ(f.fade->alpha, 0);
    EXPECT_EQ(f.fade->group->alpha, 0);
    EXPECT_FALSE(f.line->activeSelf());
}

TEST(AlphaGroupFadeOutTest, ASecondTextRestartsAtFullOpacity) {
    FadeFixture f;
    f.env.world.Frame(kFrame);
    f.fade->SetText("first");
    // 0.3 seconds is still inside the first hold. Had the second text not restarted it, the fade
    // would begin about 0.2 seconds later, short of the 0.5 checked below.
    f.env.world.Advance(0.3, kFrame);
    f.fade->SetText("The field is empty");
    const double again = f.env.world.time().realtime;
    while (f.fade->alpha == 1 && f.env.world.time().realtime - again < 2) f.env.world.Frame(kFrame);
    EXPECT_GE(f.env.world.time().realtime - again, 0.5 - 1e-6);
    EXPECT_EQ(f.fade->txt->text, "The field is empty");
}

TEST(AlphaGroupFadeOutTest, DeactivatingStopsTheFade) {
    FadeFixture f;
    f.fade->SetText("x");
    f.line->SetActive(false);
    // No frame runs after the line is hidden, so the opacity must be cleared by the deactivation
    // itself.
    EXPECT_EQ(f.fade->alpha, 0);
    EXPECT_EQ(f.fade->group->alpha, 0);
}

TEST(TextResizerTest, ClampsTheControlledAxisAndAddsPadding) {
    // The preferred size is clamped first and padded after. Width 50 rises to 100 and becomes 120;
    // 600 drops to 400 and becomes 420, so a box may exceed maxSize by its padding. An axis that
    // the mode leaves out keeps its 55 or 77.
    struct Case {
        TextResizer::Mode mode;
        Vec2 preferred, expected;
    } cases[] = {
        {TextResizer::Mode::Horizontal, {50, 30}, {120, 77}},
        {TextResizer::Mode::Horizontal, {600, 30}, {420, 77}},
        {TextResizer::Mode::Vertical, {600, 30}, {55, 40}},
        {TextResizer::Mode::Both, {250, 5}, {270, 20}},
        {TextResizer::Mode::None, {250, 5}, {55, 77}},
    };
    for (const Case& c : cases) {
        test::TestWorld env;
        GameObject* o = env.world.CreateGameObject("Box");
        auto* rt = o->AddComponent<UiRect>();
        rt->sizeDelta = {55, 77};
        auto* r = o->AddComponent<FixedResizer>();
        r->text = o->AddComponent<Text>();
        r->text->text = "some text";
        r->controlAxes = c.mode;
        r->minSize = {100, 10};
        r->maxSize = {400, 1000};
        r->padding = {20, 10};
        r->preferred = c.preferred;
        env.world.Frame(kFrame);
        EXPECT_EQ(rt->sizeDelta, c.expected) << int(c.mode) << " " << c.preferred.x;
    }
}

TEST(TextResizerTest, LimitsOfAnAxisNotControlledAreTheCurrentSizeLessPadding) {
    test::TestWorld env;
    GameObject* o = env.world.CreateGameObject("Box");
    o->AddComponent<UiRect>()->sizeDelta = {55, 77};
    auto* r = o->AddComponent<TextResizer>();
    r->controlAxes = TextResizer::Mode::Horizontal;
    r->padding = {5, 7};
    EXPECT_EQ(r->MinX(), 0);
    EXPECT_EQ(r->MaxX(), 1000);
    // 77 - 7 = 70 for both limits: whatever the text asks for is clamped to 70, and adding the
    // padding again gives the old height of 77. The x limits are the component's defaults.
    EXPECT_EQ(r->MinY(), 70);
    EXPECT_EQ(r->MaxY(), 70);
}

TEST(TextResizerTest, DoesNoWorkUntilTheTextOrTheSizeChanges) {
    test::TestWorld env;
    GameObject* o = env.world.CreateGameObject("Box");
    auto* rt = o->AddComponent<UiRect>();
    auto* r = o->AddComponent<TextResizer>();
    r->text = o->AddComponent<Text>();
    r->text->text = "Loading";
    // About 15 frames pass with a single sizing. A resizer that took its own write for a change
    // would keep counting.
    env.world.Advance(0.5, kFrame);
    EXPECT_EQ(r->sizings(), 1);
    r->text->text = "Loading more";
    env.world.Frame(kFrame);
    EXPECT_EQ(r->sizings(), 2);
    // A size changed from outside counts once and the explicit Refresh once more, which takes the
    // count from 2 to 4.
    rt->sizeDelta.x += 50;
    env.world.Frame(kFrame);
    r->Refresh();
    env.world.Frame(kFrame);
    EXPECT_EQ(r->sizings(), 4);
}

TEST(SetContentSizeByTextTest, PanelIsTheTextHeightPlus300) {
    test::TestWorld env;
    GameObject* panel = env.world.CreateGameObject("NewsWindow/Panel");
    auto* own = panel->AddComponent<UiRect>();
    own->sizeDelta = {700, 100};
    GameObject* body = env.world.CreateGameObject("NewsWindow/Panel/Body", panel);
    auto* text = body->AddComponent<UiRect>();
    text->sizeDelta = {600, 520};
    auto* s = panel->AddComponent<SetContentSizeByText>();
    s->rt = text;
    // Called directly, with no frame run: 520 + 300 = 820, and the panel keeps its own width.
    s->SetSize();
    EXPECT_EQ(own->sizeDelta, (Vec2{700, 820}));
}

TEST(LoadingTextTest, CyclesOneTwoThreeDotsEveryHalfSecond) {
    test::TestWorld env;
    GameObject* o = env.world.CreateGameObject("LeaderboardWindow/Loading");
    auto* l = o->AddComponent<LoadingText>();
    l->text = o->AddComponent<Text>();
    l->loadingTexts = "Loading";
    std::vector<std::string> shown;
    for (int i = 0; i < 40; ++i) {
        env.world.Frame(0.1f);
        // Only changes are stored, so the test does not depend on the exact frame at which a dot
        // appears. Four seconds hold about eight changes, more than the five compared.
        if (shown.empty() || shown.back() != l->text->text) shown.push_back(l->text->text);
    }
    // Must be an ASSERT: the range of five below would run past the end of a shorter list.
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 5),
              (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading.", "Loading.."}));
}

// Measured with the stand-in metrics: every glyph 0.55 of the size wide, lines 1.2 of the size high.
TEST(ShrinkToFitTest, LowersTheFontUntilTheTextFitsItsPlate) {
    struct Case {
        const char* text;
        Vec2 plate;
        float authored;
        bool oneLine;
        float fitted;
        bool wraps;
    };
    // In the two-line cases a different side sets the limit. The longest word of the third has 18
    // glyphs: 340 / 9.9 = 34.3, so 34. The fourth is bound by height: 90 / 2.4 = 37.5, so 37.
    // Sizes go down to whole numbers.
    const Case cases[] = {
        {"Play", {300, 100}, 40, true, 40, false},                             // fits: untouched
        {"Se connecter", {252, 88}, 44, true, 38, false},                      // 12 glyphs: 252 / 6.6 = 38.2
        {"Wiederherstellungs E-Mail senden", {340, 88}, 44, true, 34, true},    // one line would need 19: two lines
        {"Managers now keep your kitchens busy", {400, 90}, 40, false, 37, true},  // two lines, lowered to fit
    };
    // Static, so it is saved here and restored after the loop. A failed EXPECT carries on to the
    // restore; an ASSERT in between would return without it.
    const float pixelsPerUnit = UiRect::pixelsPerUnit;
    UiRect::pixelsPerUnit = 1;
    for (const Case& c : cases) {
        test::TestWorld env;
        GameObject* o = env.world.CreateGameObject("Label");
        o->AddComponent<UiRect>()->sizeDelta = c.plate;
        auto* text = o->AddComponent<Text>();
        text->text = c.text;
        text->fontSize = c.authored;
        auto* fit = o->AddComponent<ShrinkToFit>();
        fit->text = text;
        fit->oneLine = c.oneLine;
        env.world.Frame(kFrame);
        fit->Settle();  // as a renderer does before it draws the frame
        EXPECT_FLOAT_EQ(text->fontSize, c.fitted) << c.text;
        // A label without layout options counts as wrapping, so a one-line label must have been
        // given the component with wrap off.
        auto* layout = o->GetComponent<platform::render::TextLayoutOptions>();
        EXPECT_EQ(!layout || layout->wrap, c.wraps) << c.text;
    }
    UiRect::pixelsPerUnit = pixelsPerUnit;
}

TEST(ShrinkToFitTest, FollowsTheTextAndGrowsBackToTheAuthoredSizeButNeverBelowTheFloor) {
    const float pixelsPerUnit = UiRect::pixelsPerUnit;
    UiRect::pixelsPerUnit = 1;
    test::TestWorld env;
    GameObject* o = env.world.CreateGameObject("Canvas/AccountChip/Name");
    o->AddComponent<UiRect>()->sizeDelta = {260, 80};
    auto* text = o->AddComponent<Text>();
    text->text = "Marco";
    text->fontSize = 40;
    auto* fit = o->AddComponent<ShrinkToFit>();
    fit->text = text;
    fit->oneLine = true;
    // With 0 here the label stays on one line however small the font gets, as the 20-glyph name
    // shows at 23.
    fit->wrapBelow = 0;
    env.world.Frame(kFrame);
    fit->Settle();
    EXPECT_FLOAT_EQ(text->fontSize, 40);
    text->text = "Bartolomeo1234567890";  // 20 glyphs: 260 / 11 = 23.6
    env.world.Frame(kFrame);
    fit->Settle();
    EXPECT_FLOAT_EQ(text->fontSize, 23);
    EXPECT_FALSE(o->GetComponent<platform::render::TextLayoutOptions>()->wrap);
    // Growing back to 40 needs the authored size to be remembered apart from fontSize, which the
    // fitting overwrites.
    text->text = "Luigi";
    env.world.Frame(kFrame);
    fit->Settle();
    EXPECT_FLOAT_EQ(text->fontSize, 40);
    text->text = std::string(60, 'W');  // cannot fit: the floor, which the layout check reports
    env.world.Frame(kFrame);
    fit->Settle();
    EXPECT_FLOAT_EQ(text->fontSize, fit->minFontSize);
    UiRect::pixelsPerUnit = pixelsPerUnit;
}

// On a 540x960 screen (half a pixel a unit, a floor of 14 px): a label never goes below the floor; one that does
// not fit there wraps, a plate too small even then grows to hold it (and shrinks back for a shorter text), and a
// name that is cut short shows whole again when a shorter one comes.
TEST(ShrinkToFitTest, StopsAtTheFloorThenWrapsThenGrowsItsPlate) {
    struct Case {
        const char* text;
        Vec2 plate;  // units
        bool oneLine, cutShort;
        bool wraps;
        Vec2 grownTo;  // the plate after fitting
    };
    // The 24 units authored are 12 px, raised to 14 px or 28 units. A glyph is then 7.7 px wide,
    // so 19 of them need 146 px against a plate of 100. Two lines take 33.6 px or 67.2 units: 160
    // holds them, 40 does not.
    const Case cases[] = {
        {"Boost", {200, 40}, true, false, false, {200, 40}},                   // 12 px authored: drawn at 14
        {"Passwort vergessen?", {200, 160}, true, false, true, {200, 160}},     // one line needs 146 px: two lines
        {"Passwort vergessen?", {200, 40}, false, false, true, {200, 69}},      // two lines of 16.8 px: taller
        {"Bartolomeo1234567890", {200, 40}, false, true, false, {200, 40}},     // a name: cut short instead
    };
    const float pixelsPerUnit = UiRect::pixelsPerUnit, floor = platform::render::TextFloor::pixels;
    UiRect::pixelsPerUnit = 0.5f;
    platform::render::TextFloor::pixels = platform::render::LegibleFloor(960);
    for (const Case& c : cases) {
        test::TestWorld env;
        GameObject* o = env.world.CreateGameObject("Label");
        auto* rect = o->AddComponent<UiRect>();
        rect->sizeDelta = c.plate;
        auto* text = o->AddComponent<Text>();
        text->text = c.text;
        text->fontSize = 24;
        // One-line cases start without layout options. Fitting has to add the component, since the
        // check below dereferences it.
        if (!c.oneLine) o->AddComponent<platform::render::TextLayoutOptions>()->wrap = !c.cutShort;
        auto* fit = o->AddComponent<ShrinkToFit>();
        fit->text = text;
        fit->oneLine = c.oneLine;
        fit->cutShort = c.cutShort;
        env.world.Frame(kFrame);
        fit->Settle();
        EXPECT_FLOAT_EQ(text->fontSize * UiRect::pixelsPerUnit, 14) << c.text;
        EXPECT_EQ(o->GetComponent<platform::render::TextLayoutOptions>()->wrap, c.wraps) << c.text;
        EXPECT_EQ(rect->sizeDelta, c.grownTo) << c.text;
        if (c.cutShort) {
            EXPECT_EQ(text->text, "Bartolomeo1\u2026");  // 12 glyphs of 7.7 px in 100 px
        } else {
            EXPECT_EQ(text->text, c.text);
        }
        // By now the component may have replaced the text with its cut form and enlarged the
        // plate. A new text must be told from that cut form and shown whole, and the plate must
        // return to its authored size, not the grown one.
        text->text = "Luigi";
        env.world.Frame(kFrame);
        fit->Settle();
        EXPECT_EQ(text->text, "Luigi");
        EXPECT_EQ(rect->sizeDelta, c.plate) << c.text;
    }
    UiRect::pixelsPerUnit = pixelsPerUnit;
    platform::render::TextFloor::pixels = floor;
}
