#include <vector>

#include "economy/player_save.h"
#include "production/chef.h"
#include "production/golden_pizza.h"
#include "production/kitchen.h"
#include "scenes/dressed_game_scene.h"
#include "toolkit/modal_input.h"

namespace pizzeria {
namespace {

// A game window on its way out takes no tap: the player taps its close button and at once where its main button
// was (in the same frame, or the next ones), and nothing is bought; once it is gone, the tower takes taps again.
struct GameWindow {
    const char* window;
    std::vector<const char*> setUp;  // runner commands that make it available
    const char* opener;              // what opens it
    const char* mainButton;
};
void PrintTo(const GameWindow& w, std::ostream* os) { *os << w.window; }

class ClosingGameWindow : public GameSceneClicks, public ::testing::WithParamInterface<std::tuple<GameWindow, int>> {
public:
    void Open(const GameWindow& kind) {
        Click(kind.opener);
        runner->Advance(0.5);
        ASSERT_TRUE(WindowShown(kind.window));
    }
    void TapAt(Vec2 p) {
        pointer.Press(world(), 0, p);
        pointer.Release(world(), 0, p);
    }
};

TEST_P(ClosingGameWindow, TakesNoTapUntilItIsGone) {
    const auto& [kind, framesBetween] = GetParam();
    for (const char* line : kind.setUp) Execute(line);
    Open(kind);
    const std::string window = kind.window;
    const Vec2 close = PixelOf(Obj(window + "/Close")), main = PixelOf(Obj(window + "/" + kind.mainButton));
    const double money = PlayerSave::Money();
    const int golden = GoldenPizza::GetPizzaCount();

    TapAt(close);
    runner->Advance(framesBetween / 60.0);
    TapAt(main);
    runner->Advance(0.5);
    EXPECT_EQ(PlayerSave::Money(), money);
    EXPECT_EQ(GoldenPizza::GetPizzaCount(), golden);
    EXPECT_EQ(world().activeScene().name, "GameScene");
    EXPECT_FALSE(WindowShown(kind.window));

    // Gone, it stands no more between the finger and the tower.
    EXPECT_FALSE(ModalInput::AnyUp());
    for (GameObject* o = pointer.Pick(world(), main); o; o = o->parent()) EXPECT_NE(o, Obj(window)) << o->name();
    Open(kind);
}

const GameWindow kGameWindows[] = {
    {"ElevatorWindow", {"money 1e9"}, "ElevatorManager/Level", "LevelUp"},
    {"KitckenWindow", {"money 1e9"}, "Floor 0/LevelUpButton", "LevelUp"},
    {"HiringWindow", {"money 1e9"}, "ElevatorBoss", "Hire"},
    {"GoldenPizzaCard", {"money 1e6", "buy-floor 1", "money 6e10"}, "HUD/GoldenPizza", "Accept"},
};

INSTANTIATE_TEST_SUITE_P(Windows, ClosingGameWindow, ::testing::Combine(::testing::ValuesIn(kGameWindows), ::testing::Values(0, 2)),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).window) +
                                    (std::get<1>(p.param) == 0 ? "_SameFrame" : "_NextFrames");
                         });

// Growing open, a window takes taps on the buttons drawn where the finger is, and the tower behind it none.
TEST_F(GameSceneClicks, AWindowGrowingOpenTakesTapsWhereItIsDrawn) {
    Execute("money 1e9");
    const Vec2 chef = PixelOf(Obj("Floor 0/Chef"));
    Click("ElevatorManager/Level");
    const Vec2 levelUp = PixelOf(Obj("ElevatorWindow/LevelUp"));
    ASSERT_EQ(pointer.Pick(world(), levelUp), Obj("ElevatorWindow/LevelUp"));
    const double money = PlayerSave::Money();
    for (const Vec2 p : {chef, levelUp}) {
        pointer.Press(world(), 0, p);
        pointer.Release(world(), 0, p);
    }
    runner->Advance(1.0 / 30);
    EXPECT_LT(PlayerSave::Money(), money);
    EXPECT_NE(runner->Floors()[0]->myChef->anim->lastTrigger(), "Prepare");
}

}  // namespace
}  // namespace pizzeria
