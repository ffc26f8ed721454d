/*
 * Tests the layout and contrast checks themselves against small scenes whose faults are known
 * beforehand. Each test builds plates and labels in a bare test world, runs a check over it and
 * compares the reported problems or measured ratios with what was planted. The layout test has the
 * world laid out before each check and goes on to the options that silence a fault. The contrast
 * test first reads the raw measurements, then counts the problems made from them.
 */
#include <gtest/gtest.h>

#include "platform/render/drawable.h"
#include "platform/render/ui_rect.h"
#include "support/contrast_check.h"
#include "support/layout_check.h"
#include "support/test_world.h"
#include "toolkit/magic_button.h"

namespace pizzeria::test {
namespace {
using platform::render::UiRect;

// A drawing that writes its own words straight to the device, below any floor.
class SmallPrint : public platform::render::Drawable {
public:
    SmallPrint() { layer = platform::render::DrawLayer::Screen; }
    void Draw(platform::render::Canvas& c) override {
        const Vec2 at = c.transform().Apply({0, 0});
        // Only the position goes through the transform; the size 5 is handed to the device as it
        // is, which is why the check is expected to report exactly 5 px.
        c.device().DrawTextRun("small print", 5, at, platform::Color::White());
    }
};

// The check itself, on a handful of labels with one fault each (and one clipped list that has none).
class LayoutCheckTest : public ::testing::Test {
protected:
    GameObject* Element(const std::string& name, GameObject* parent, Vec2 position, Vec2 size) {
        GameObject* o = env.world.CreateGameObject(name, parent);
        auto* r = o->AddComponent<UiRect>();
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return o;
    }
    Text* Label(const std::string& name, GameObject* parent, Vec2 position, Vec2 size, const std::string& text,
                float fontSize = 40) {
        Text* t = Element(name, parent, position, size)->AddComponent<Text>();
        t->text = text;
        t->fontSize = fontSize;
        return t;
    }
    // Joins the problems into one string, so a test can search for a message wherever it stands in
    // the list and print them all when it fails.
    std::string All(const std::vector<std::string>& problems) {
        std::string s;
        for (const auto& p : problems) s += p + "\n";
        return s;
    }

    TestWorld env;
    LayoutCheck check{{540, 960}};
};

TEST_F(LayoutCheckTest, FindsEachKindOfFaultAndPassesWhatFits) {
    ASSERT_TRUE(check.hasFont());
    Label("Fits", nullptr, {0, 700}, {800, 100}, "Play");
    // With wrapping off, the 22 characters at size 40 must stay on one line, far too long for a
    // box 200 wide.
    Label("TooWide", nullptr, {0, 500}, {200, 60}, "Se connecter au compte")
        ->gameObject()
        .AddComponent<platform::render::TextLayoutOptions>()
        ->wrap = false;
    // The two boxes are 400 wide with centres only 80 apart, so they share 320 units at the same
    // height.
    Label("Left", nullptr, {-100, 300}, {400, 80}, "Music");
    Label("Right", nullptr, {-20, 300}, {400, 80}, "Effects");
    Label("Tiny", nullptr, {0, 100}, {400, 80}, "fine print", 10);  // authored small, drawn at the floor
    GameObject* drawing = Element("Drawing", nullptr, {0, -100}, {400, 80});
    drawing->AddComponent<SmallPrint>();
    GameObject* off = Element("OffScreen", nullptr, {600, -900}, {300, 200});
    off->AddComponent<Image>();
    off->AddComponent<MagicButton>();
    // A list longer than its viewport: the rows out of it are clipped, which is no fault.
    GameObject* viewport = Element("Viewport", nullptr, {0, -300}, {600, 200});
    viewport->AddComponent<platform::render::RectMask>();
    // Six rows 70 high at steps of 80 span 470 units, against a viewport 200 high, so some rows
    // must fall outside it.
    for (int i = 0; i < 6; ++i) Label("Row" + std::to_string(i), viewport, {0, 60 - 80.0f * float(i)}, {560, 70}, "Chef");

    check.LayOut(env.world);
    const std::vector<std::string> problems = check.Check(env.world, "here");
    const std::string all = All(problems);
    // One problem each for TooWide, the Left and Right pair, the small print and OffScreen; a
    // fifth would mean that Fits, Tiny or a clipped row was wrongly reported.
    EXPECT_EQ(problems.size(), 4u) << all;
    EXPECT_NE(all.find("here: \"Se connecter au compte\" (TooWide) is drawn"), std::string::npos) << all;
    EXPECT_NE(all.find("(Left) and \"Effects\" (Right) are drawn over each other"), std::string::npos) << all;
    EXPECT_NE(all.find("here: \"small print\" (drawn) is drawn 5 px high, too small to read (the floor is 14 px)"),
              std::string::npos) << all;
    EXPECT_EQ(all.find("fine print"), std::string::npos) << all;
    EXPECT_FLOAT_EQ(check.smallest().at("here").pixels, 5);
    EXPECT_NE(all.find("OffScreen reaches off the screen"), std::string::npos) << all;

    drawing->SetActive(false);
    check.LayOut(env.world);
    LayoutCheck::Options options;
    // The pair is named in the opposite order to the message above, so this also holds the option
    // to ignoring order.
    options.mayOverlap = {{"Right", "Left"}};
    // Returning true leaves an object out. TooWide and OffScreen are still faulty, so without this
    // they would be reported again.
    options.skip = [](const GameObject& o) { return o.name() != "Left" && o.name() != "Right" && o.name() != "Fits"; };
    EXPECT_TRUE(check.Check(env.world, "here", options).empty()) << All(check.Check(env.world, "here", options));
}

}  // namespace
}  // namespace pizzeria::test

namespace pizzeria::test {
namespace {

// The contrast check on three labels over plates of their own: pale yellow on cream fails, the same with the
// dark outline passes, dark brown on cream passes; each measured on the drawn pixels.
TEST(ContrastCheckTest, MeasuresTextAgainstItsPlateOrItsOutline) {
    TestWorld env;
    LayoutCheck layout{{540, 960}};  // the game's font, as the layout check measures with
    ContrastCheck check{{540, 960}};
    struct Case {
        const char* name;
        platform::Color ink, outline;
        bool passes;
    };
    const platform::Color cream = platform::render::Hex(0xf6e7c8), clear{0, 0, 0, 0};
    const Case cases[] = {
        {"Pale", platform::render::Hex(0xf7c548), clear, false},
        {"Outlined", platform::render::Hex(0xf7c548), platform::render::Hex(0x3b2418), true},
        {"Dark", platform::render::Hex(0x6e4122), clear, true},
    };
    // Plates 160 high at 600, 200 and -200 leave 240 units between neighbours, so no label is
    // measured against another's plate.
    float y = 600;
    for (const Case& c : cases) {
        GameObject* plate = env.world.CreateGameObject(std::string(c.name) + "Plate");
        auto* r = plate->AddComponent<UiRect>();
        r->anchoredPosition = {0, y};
        r->sizeDelta = {700, 160};
        plate->AddComponent<Image>()->color = cream;
        GameObject* o = env.world.CreateGameObject(c.name, plate);
        o->AddComponent<UiRect>()->sizeDelta = {680, 140};
        auto* t = o->AddComponent<Text>();
        t->text = "Boost";
        t->fontSize = 60;
        t->color = c.ink;
        o->AddComponent<platform::render::TextLayoutOptions>()->outline = c.outline;
        y -= 400;
    }
    const auto measured = check.Measure(env.world);
    ASSERT_EQ(measured.size(), 3u);
    // Results are matched to cases by index, so this relies on Measure returning the labels in the
    // order they were created.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(measured[i].ratio >= 4.5f, cases[i].passes) << measured[i].ratio;
        EXPECT_EQ(measured[i].outlined, cases[i].outline.a > 0);
    }
    // The drawn pixels should give nearly the ratio of the two plain colours; the tolerance leaves
    // room for the difference between drawn and computed values.
    EXPECT_NEAR(measured[0].ratio, ContrastCheck::Ratio(cases[0].ink, cream), 0.3f);
    EXPECT_EQ(check.Check(env.world, "here").size(), 1u);
}

}  // namespace
}  // namespace pizzeria::test
