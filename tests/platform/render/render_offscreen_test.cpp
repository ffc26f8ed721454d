/*
 * Draws small worlds without a visible window and checks what comes out, either as pixels or as
 * recorded calls. Objects are set up first, then SceneRenderer draws the world through a device:
 * an offscreen target whose picture can be captured or saved as a PNG, or a null device that only
 * lists its calls. The expected places follow from a 540 x 960 view, where a world unit is 96
 * pixels and an interface unit half a pixel.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/widgets.h"
#include "platform/world.h"

using namespace platform;
using namespace platform::render;

namespace {
// A plain rectangle in the object's own space, so moving the object moves what is drawn.
class Box : public Drawable {
public:
    Rect r{};
    Color c{};
    void Draw(Canvas& canvas) override { canvas.FillRect(r, c); }
};

// A camera of orthographic size 5 at the origin: 540 x 960 pixels show x -2.8125..2.8125, y -5..5.
GameObject* AddCamera(World& w) {
    auto* cam = w.CreateGameObject("Main Camera");
    // Only the background is set here; the size of 5 is the Camera's own default, and the pixel
    // positions in these tests depend on it.
    cam->AddComponent<Camera>()->backgroundColor = Color::Black();
    return cam;
}

// Pixels are packed with red in the highest byte, then green, blue and alpha. The limits leave
// room for rounding.
bool IsRed(uint32_t p) { return (p >> 24) > 200 && ((p >> 16) & 255) < 40 && ((p >> 8) & 255) < 40; }
bool IsBlue(uint32_t p) { return (p >> 24) < 40 && ((p >> 8) & 255) > 200; }
}  // namespace

TEST(RenderOffscreen, WritesAPngOfTheRightSizeShowingWhatWasDrawn) {
    World w;
    AddCamera(w);
    // A red box 1 x 1 unit centred at world (1, 2): pixels x 318..414, y 240..336 at 96 per unit.
    auto* o = w.CreateGameObject("box");
    o->transform().localPosition = {1, 2, 0};
    auto* box = o->AddComponent<Box>();
    box->r = {-0.5f, -0.5f, 1, 1};
    box->c = {1, 0, 0, 1};
    // A blue interface square in the top-left corner, 200 interface units (100 pixels at 540 x 960).
    auto* ui = w.CreateGameObject("panel");
    auto* rect = ui->AddComponent<UiRect>();
    // Interface y grows upwards, so {0, 1} is the top-left corner; with the pivot there too, the
    // square hangs inwards from it.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->sizeDelta = {200, 200};
    ui->AddComponent<Image>()->color = {0, 0, 1, 1};
    auto* label = w.CreateGameObject("label");
    auto* lr = label->AddComponent<UiRect>();
    lr->sizeDelta = {1000, 200};
    // 600 units below the centre is 300 pixels, so the label's middle is at y 780 and its 200
    // units cover 730 to 830.
    lr->anchoredPosition = {0, -600};
    auto* t = label->AddComponent<Text>();
    t->text = "Pizzeria <size=40>$12.5K</size>";
    t->fontSize = 80;

    const auto path =
        (std::filesystem::temp_directory_path() / ("pizzeria-render-offscreen-" + std::to_string(::getpid()) + ".png")).string();
    // A file left by a former run must not be taken for this one's output.
    std::filesystem::remove(path);
    ASSERT_TRUE(sdl::RenderWorldToPng(w, 540, 960, path));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    const PixelImage img = sdl::DecodeImage(bytes.data(), bytes.size());
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    EXPECT_TRUE(IsRed(img.At(366, 288)));
    // Two pixels inside the box's top-left corner; the two checks after it lie three pixels beyond
    // its left and bottom edges.
    EXPECT_TRUE(IsRed(img.At(320, 242)));
    EXPECT_FALSE(IsRed(img.At(315, 288)));
    EXPECT_FALSE(IsRed(img.At(366, 339)));
    EXPECT_TRUE(IsBlue(img.At(5, 5)));
    EXPECT_TRUE(IsBlue(img.At(98, 98)));
    EXPECT_FALSE(IsBlue(img.At(103, 50)));
    EXPECT_EQ(img.At(270, 10), 0x000000FFu);  // background
    // The label, white on black, somewhere in its band (y 730..830).
    int lit = 0;
    // Bright pixels are counted rather than compared one by one, since their exact places depend
    // on the font.
    for (int y = 730; y < 830; ++y)
        for (int x = 20; x < 520; ++x) lit += (img.At(x, y) >> 24) > 200;
    EXPECT_GT(lit, 200);
}

TEST(RenderOffscreen, GroupAlphaAndFillAmountReachThePixels) {
    World w;
    AddCamera(w);
    auto* panel = w.CreateGameObject("panel");
    auto* r = panel->AddComponent<UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->sizeDelta = {0, 0};
    // The alpha sits on the parent, so the bar shows it only if it is passed down to children.
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* bar = w.CreateGameObject("bar", panel);
    auto* br = bar->AddComponent<UiRect>();
    br->sizeDelta = {800, 100};
    auto* img = bar->AddComponent<Image>();
    img->color = {1, 0, 0, 1};
    img->SetFillAmount(0.25f);  // fills 100 of the bar's 400 pixels, from the left
    sdl::OffscreenTarget target(540, 960);
    ASSERT_TRUE(target.ok());
    SceneRenderer(target.device()).Render(w);
    const PixelImage px = target.Capture();
    // The bar spans x 70 to 470 and its filled quarter 70 to 170, so 120 is within the fill and
    // 300 beyond it.
    const uint32_t inside = px.At(120, 480), outside = px.At(300, 480);
    EXPECT_NEAR(double(inside >> 24), 128, 3);  // half-transparent red over black
    // The shift drops alpha, leaving red, green and blue, which must all be black.
    EXPECT_EQ(outside >> 8, 0u);
}

TEST(RenderOffscreen, NullDeviceRecordsInactiveObjectsAsNotDrawn) {
    World w;
    AddCamera(w);
    auto* a = w.CreateGameObject("a");
    a->AddComponent<SpriteRenderer>()->color = {0, 1, 0, 1};
    auto* b = w.CreateGameObject("b");
    b->AddComponent<SpriteRenderer>()->color = {1, 0, 0, 1};
    b->SetActive(false);
    NullRenderDevice dev;
    SceneRenderer(dev).Render(w);
    // Had the inactive object been drawn, there would be a third call.
    ASSERT_EQ(dev.calls().size(), 2u);  // the clear and the green sprite
    EXPECT_EQ(dev.calls()[1].color, (Color{0, 1, 0, 1}));
    EXPECT_NEAR(dev.calls()[1].bounds.w, 96, 0.01);  // one unit at 96 pixels a unit
}
