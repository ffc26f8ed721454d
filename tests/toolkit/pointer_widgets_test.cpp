/*
 * Sends pointer events straight to objects in a TestWorld and checks what the toolkit's buttons,
 * hover widgets and joystick do with them. Listeners leave their trace in a counter or a string,
 * and sounds are read back from the one-shots of the fixture's AudioSource. The buttons are never
 * handed that source: a click reaches it through the AudioManager woken in SetUp.
 */
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "support/test_world.h"
#include "toolkit/magic_button.h"
#include "toolkit/magic_joystick.h"
#include "toolkit/pointer_widgets.h"

using namespace pizzeria;

namespace {
using Kind = World::PointerKind;

class PointerWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* a = env.world.CreateGameObject("AudioManager");
        audio = a->AddComponent<AudioManager>();
        // The source and the settings are wired before MyAwake, so the manager wakes with both in
        // place.
        audio->source = a->AddComponent<AudioSource>();
        audio->audioSettings = &settings;
        audio->MyAwake();
    }
    size_t Clicks() const { return audio->source->oneShots().size(); }

    test::TestWorld env;
    AudioSO settings;
    AudioManager* audio = nullptr;
    int calls = 0;
};
}  // namespace

TEST_F(PointerWidgetsTest, ButtonActsOnPressWithEventsAnimationAndSound) {
    GameObject* o = env.world.CreateGameObject("Canvas/PlayButton");
    auto* anim = o->AddComponent<Animator>();
    auto* button = o->AddComponent<MagicButton>();
    // The listeners add 1 and 10, so a total of 11 shows that each ran exactly once.
    button->onClickEvent.AddListener([&] { ++calls; });
    button->onClickEvent.AddListener([&] { calls += 10; });
    // A release without a press comes first, to show that the button acts on Down alone.
    env.world.SendPointer(o, Kind::Up);
    EXPECT_EQ(calls, 0);
    env.world.SendPointer(o, Kind::Down);
    EXPECT_EQ(calls, 11);
    EXPECT_EQ(anim->triggers(), (std::vector<std::string>{"Click"}));
    EXPECT_EQ(audio->source->oneShots(), (std::vector<std::string>{"click"}));
}

TEST_F(PointerWidgetsTest, DisabledButtonIgnoresPresses) {
    GameObject* o = env.world.CreateGameObject("Canvas/PlayButton");
    auto* anim = o->AddComponent<Animator>();
    auto* button = o->AddComponent<MagicButton>();
    button->isEnabled = false;
    button->onClickEvent.AddListener([&] { ++calls; });
    env.world.SendPointer(o, Kind::Down);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(anim->triggers().empty());
    EXPECT_EQ(Clicks(), 0u);
}

TEST_F(PointerWidgetsTest, ButtonWithoutAnimatorStillCallsAndSounds) {
    GameObject* o = env.world.CreateGameObject("Canvas/CreditsButton");
    o->AddComponent<MagicButton>()->onClickEvent.AddListener([&] { ++calls; });
    env.world.SendPointer(o, Kind::Down);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Clicks(), 1u);
}

TEST_F(PointerWidgetsTest, EachWidgetAnswersItsOwnEventOnly) {
    GameObject* o = env.world.CreateGameObject("Widgets");
    // Records the order as well as the count: two Drag events must give two entries. The listeners
    // hold a reference to this local, so no event may be sent once the test body has ended.
    std::string seen;
    o->AddComponent<MagicPressButton>()->onPressEvent.AddListener([&] { seen += "press "; });
    o->AddComponent<MagicReleaseButton>()->onReleaseEvent.AddListener([&] { seen += "release "; });
    o->AddComponent<MagicDragButton>()->onDragEvent.AddListener([&] { seen += "drag "; });
    o->AddComponent<MagicOverUI>()->onEnterEvent.AddListener([&] { seen += "enter "; });
    o->AddComponent<MagicOutUI>()->onExitEvent.AddListener([&] { seen += "exit "; });
    for (Kind k : {Kind::Enter, Kind::Down, Kind::Drag, Kind::Drag, Kind::Up, Kind::Exit}) env.world.SendPointer(o, k);
    EXPECT_EQ(seen, "enter press drag drag release exit ");
    EXPECT_EQ(Clicks(), 0u);  // only the MagicButton sounds
}

TEST_F(PointerWidgetsTest, JoystickBaseJumpsUnderTheFingerAndTheStickFollowsTheDrag) {
    GameObject* base = env.world.CreateGameObject("Joystick/Base");
    GameObject* o = env.world.CreateGameObject("Joystick");
    auto* stick = o->AddComponent<OnScreenStick>();
    auto* joystick = o->AddComponent<MagicJoystick>();
    joystick->joystickT = &base->transform();
    joystick->stick = stick;
    // The device and the Down event carry the same point, so the base is expected at 200, 300
    // whichever of them is read.
    PointerDevice::Set({{200, 300}, {}, true, true, false});
    env.world.Frame(0.02f);  // the joystick builds its map
    env.world.Frame(0.02f);
    env.world.SendPointer(o, Kind::Down, {{200, 300}});
    EXPECT_EQ(base->transform().position(), (Vec3{200, 300, 0}));
    env.world.SendPointer(o, Kind::Drag, {{225, 400}});
    // The finger went 25 pixels right and 100 down. Down is negative on the stick, and the value
    // is not held to a unit circle: {0.5, -1} is longer than 1.
    EXPECT_EQ(stick->value, (Vec2{0.5f, -1}));
    env.world.SendPointer(o, Kind::Up, {{225, 400}});
    EXPECT_EQ(stick->value, (Vec2{}));
    // This fixture has no TearDown, so the test clears the shared device itself.
    PointerDevice::Set({});
}
