/*
 * Drives the dressed menu by simulated taps and checks what each one changes: the active scene,
 * the stored preferences, the art's state, the open windows or the text of an entry. A tap goes
 * from an object's centre to a device pixel, and it is sent only if picking at that pixel returns
 * the same object, so a covered control fails the test. The news window lies over the menu at
 * first, so tests close it before they tap anything else. The last test renders the same world to
 * image files instead and inspects their pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../menu/menu_scene_fixture.h"
#include "audio/audio_so.h"
#include "platform/input/pointer_input.h"
#include "platform/render/null_render_device.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_rect.h"
#include "platform/sdl/offscreen_target.h"
#include "scenes/art/menu_art.h"
#include "scenes/art/menu_dressing.h"
#include "scenes/art/ui_art.h"
#include "scenes/field_focus.h"
#include "toolkit/input_field.h"

namespace pizzeria {
namespace {
using namespace platform;

// The dressed menu on a fresh install, tapped through the picking a finger goes through.
class MenuSceneClicks : public test::MenuSceneTest {
protected:
    // The art is installed before the menu opens, because the tests look for its components on the
    // opened menu's objects.
    void SetUp() override {
        InstallMenuArt();
        MenuSceneTest::SetUp();
        OpenMenu();
    }
    // Interface units count y upwards and pixels count it downwards, hence the flip: on the
    // 960-high device at scale 1, a centre at y 240 becomes pixel 720. The object must have a
    // UiRect, since it is dereferenced unchecked.
    Vec2 PixelOf(GameObject* o) {
        renderer.Render(world());
        const render::UiFrame f = render::ResolveUiFrame(*o->GetComponent<render::UiRect>());
        const Vec2 c = f.ToScreenUnits(f.localRect.center());
        const float k = renderer.uiScale();
        return {c.x * k, device.pixelSize().y - c.y * k};
    }
    // A failed ASSERT here leaves only this helper, not the calling test, which runs on without
    // the tap having been sent.
    void Click(const std::string& name) {
        GameObject* o = Object(name);
        ASSERT_NE(o, nullptr) << name;
        const Vec2 p = PixelOf(o);
        ASSERT_EQ(pointer.Pick(world(), p), o) << name << " is not what is under the finger";
        pointer.Press(world(), 0, p);
        pointer.Release(world(), 0, p);
        Play(2 * kFrame);
    }
    // Time passes in whole frames, so the last one may run a little past the asked seconds.
    void Play(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) world().Frame(kFrame);
    }
    GameObject* Under(Vec2 pixel) {
        renderer.Render(world());
        return pointer.Pick(world(), pixel);
    }
    // The news window opens by itself on a fresh install; close it to reach the menu behind.
    void CloseNews() {
        Click("Canvas/NewsWindow/Panel/OkButton");
        Play(0.5f);
    }

    // The order matters: the renderer is built on the device and the pointer on the renderer, and
    // they are destroyed in reverse.
    render::NullRenderDevice device{{540, 960}};
    render::SceneRenderer renderer{device};
    input::PointerInput pointer{renderer};
};

TEST_F(MenuSceneClicks, TheNewsWindowCoversPlayUntilClosed) {
    Play(0.5f);
    // Passes for whatever else is hit, or nothing; the same pick after closing proves that the
    // pixel itself was right.
    EXPECT_NE(Under(PixelOf(Object("Canvas/PlayButton"))), Object("Canvas/PlayButton"));
    CloseNews();
    EXPECT_EQ(Under(PixelOf(Object("Canvas/PlayButton"))), Object("Canvas/PlayButton"));
}

TEST_F(MenuSceneClicks, PlayLoadsTheGameScene) {
    CloseNews();
    Click("Canvas/PlayButton");
    EXPECT_EQ(world().activeScene().name, "GameScene");
    EXPECT_NE(Object("Floor 0"), nullptr);
}

TEST_F(MenuSceneClicks, AFlagStoresTheLanguageAndTheMenuComesBackTranslated) {
    CloseNews();
    Click("Canvas/Languages/French");
    // A key that was never written would read as -1.
    EXPECT_EQ(world().preferences().GetInt("Lang", -1), LanguageCode::French);
    Play(0.1f);
    EXPECT_EQ(TextOf("Canvas/PlayButton/Label"), "Jouer");
    // Fetched only after the reload, as a component taken earlier would belong to the old menu.
    auto* flag = Object("Canvas/Languages/French")->GetComponent<art::FlagArt>();
    ASSERT_NE(flag, nullptr);  // the reloaded menu is dressed again
    EXPECT_TRUE(flag->chosen());
    EXPECT_FALSE(Object("Canvas/Languages/English")->GetComponent<art::FlagArt>()->chosen());
}

TEST_F(MenuSceneClicks, TheMusicSwitchTogglesAndShowsIt) {
    CloseNews();
    auto* art = Object("Canvas/MusicButton")->GetComponent<art::SoundSwitchArt>();
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(art->on());
    Click("Canvas/MusicButton");
    // Off is stored as kOff and on as 0. Each check passes the opposite value as its fallback, so
    // a missing key cannot pass for a stored one.
    EXPECT_EQ(world().preferences().GetFloat("Music", 0), AudioSO::kOff);
    EXPECT_FALSE(art->on());
    EXPECT_TRUE(Object("Canvas/SFXButton")->GetComponent<art::SoundSwitchArt>()->on());
    Click("Canvas/MusicButton");
    EXPECT_EQ(world().preferences().GetFloat("Music", AudioSO::kOff), 0);
    EXPECT_TRUE(art->on());
}

TEST_F(MenuSceneClicks, WindowsFollowTheirAnimatorsAndClosedOnesTakeNoTaps) {
    CloseNews();
    // The centre of the 540 by 960 device.
    const Vec2 middle{270, 480};
    auto* motion = Object("Canvas/CreditsWindow")->GetComponent<art::WindowMotion>();
    ASSERT_NE(motion, nullptr);
    EXPECT_FALSE(motion->shown());
    Click("Canvas/CreditsButton");
    Play(0.4f);
    EXPECT_TRUE(motion->shown());
    EXPECT_EQ(Under(middle), Object("Canvas/CreditsWindow/Panel"));
    Click("Canvas/CreditsWindow/Panel/CloseButton");
    Play(0.4f);
    EXPECT_FALSE(motion->shown());
    GameObject* under = Under(middle);
    // rfind from position 0 tests for a prefix, so neither the window nor its children may be hit.
    // The name is streamed only on failure, when the pointer is not null.
    EXPECT_TRUE(!under || under->name().rfind("Canvas/CreditsWindow", 0) != 0) << under->name();
    EXPECT_EQ(Under(PixelOf(Object("Canvas/CreditsButton"))), Object("Canvas/CreditsButton"));
}

TEST_F(MenuSceneClicks, ATappedEntryTakesTheTypedText) {
    CloseNews();
    Click("Canvas/LogInButton");
    Play(0.4f);
    Click("Canvas/AccountWindow/Panel/LogIn/Password");
    // Three bytes for two characters; the "x" typed next is what Erase takes away again.
    FieldFocus::Type("pé");
    FieldFocus::Type("x");
    FieldFocus::Erase();
    auto* password = Object("Canvas/AccountWindow/Panel/LogIn/Password")->GetComponent<InputField>();
    EXPECT_EQ(password->text, "pé");
    EXPECT_EQ(password->textComponent->text, "**");  // a star for each character, not each byte
    Click("Canvas/AccountWindow/Panel/LogIn/UserName");
    FieldFocus::Type("chef");
    EXPECT_EQ(Object("Canvas/AccountWindow/Panel/LogIn/UserName")->GetComponent<InputField>()->text, "chef");
    // Focus has moved to the other entry, so "chef" did not reach this one.
    EXPECT_EQ(password->text, "pé");
    // The window closing takes the focus with it.
    Click("Canvas/AccountWindow/Panel/CloseButton");
    Play(0.4f);
    FieldFocus::Type("!");
    EXPECT_EQ(Object("Canvas/AccountWindow/Panel/LogIn/UserName")->GetComponent<InputField>()->text, "chef");
}

// The page's own text box hands the entry its whole text at each change: it replaces the focused entry's text,
// cut at a character's edge where the entry has a limit, and reaches no entry once the focus is gone.
TEST_F(MenuSceneClicks, TheWholeTextOfAMirrorReplacesTheFocusedEntrysText) {
    CloseNews();
    Click("Canvas/LogInButton");
    Play(0.4f);
    Click("Canvas/AccountWindow/Panel/LogIn/UserName");
    auto* name = Object("Canvas/AccountWindow/Panel/LogIn/UserName")->GetComponent<InputField>();
    // A limit of 0 means none; other limits count bytes. With 5, "caff" fills four and "è" would
    // need the fifth and sixth, so it is dropped whole.
    struct Case {
        int limit;
        const char* given;
        const char* kept;
    };
    for (const Case& c : {Case{0, "chef", "chef"}, Case{0, "", ""}, Case{6, "pizzaiolo", "pizzai"},
                          Case{5, "caffè!", "caff"} /* è is two bytes: cut before it, not through it */}) {
        // The entry is not cleared between cases, so the empty text also proves that the earlier
        // "chef" is replaced.
        name->characterLimit = c.limit;
        FieldFocus::Replace(c.given);
        EXPECT_EQ(name->text, c.kept) << c.given;
        EXPECT_EQ(name->textComponent->text, c.kept) << c.given;
    }
    // Lifts the last case's limit, leaving the lost focus as the only reason for "mario" to be
    // refused.
    name->characterLimit = 0;
    FieldFocus::Replace("luigi");
    Click("Canvas/AccountWindow/Panel/CloseButton");
    Play(0.4f);
    FieldFocus::Replace("mario");
    EXPECT_EQ(name->text, "luigi");
}

TEST_F(MenuSceneClicks, TheMenuScreenshotHasTheScreensSizeAndItsArt) {
    CloseNews();
    // The process id keeps runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("pizzeria-menu-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Vec2 size : {Vec2{540, 960}, Vec2{960, 540}}) {
        const std::string path = (dir / "menu.png").string();
        ASSERT_TRUE(sdl::RenderWorldToPng(world(), int(size.x), int(size.y), path));
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const render::PixelImage img = sdl::DecodeImage(bytes.data(), bytes.size());
        EXPECT_EQ(img.width, int(size.x));
        EXPECT_EQ(img.height, int(size.y));
        // The sky at the top and the street at the bottom: not a flat clear colour.
        ASSERT_GT(img.rgba.size(), 0u);
        // Four bytes a pixel, so these are the red values of one pixel in the first row and one in
        // the last. At 540 wide that is byte 1080 from the start and 1080 from the end, column 270
        // in both.
        const auto top = img.rgba[size_t(img.width / 2) * 4], bottom = img.rgba[img.rgba.size() - size_t(img.width / 2) * 4];
        EXPECT_NE(top, bottom);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pizzeria
