/*
 * Follows the three kinds of manager from offer to hire to boost, and checks what a hire sets
 * going. A hire takes the price, saves the flag, automates the worker and, once all three kinds
 * are present, unlocks offline earnings. Most cases press UnlockButton directly; the one about
 * languages goes through a recording window in place of the real one. Replacement services are
 * local objects handed over through GameSeams, so they have to outlive their use and be cleared
 * afterwards.
 */
#include <algorithm>
#include <array>

#include "frame/timed_actions.h"
#include "production/chef.h"
#include "production/chef_boss.h"
#include "production/delivery_boss.h"
#include "production/delivery_man.h"
#include "production/elevator_boss.h"
#include "production/offline_earnings_manager.h"
#include "scenarios/game_scene_fixture.h"

namespace pizzeria::test {
namespace {

enum class Kind { Chef, Elevator, Delivery };


class ManagersTest : public GameSceneTest {
public:
    // Presses the unlock button itself and skips the hiring window. The price must still be
    // covered; without the money nothing is hired and no error is returned, so give money first.
    void HireKind(Kind kind) {
        switch (kind) {
            case Kind::Chef: Get<ChefBoss>("Floor 0/ChefBoss")->UnlockButton(); break;
            case Kind::Elevator: Get<ElevatorBoss>("ElevatorBoss")->UnlockButton(); break;
            case Kind::Delivery: Get<DeliveryBoss>("DeliveryBoss")->UnlockButton(); break;
        }
    }
};

TEST_F(ManagersTest, OfflineEarningsUnlockWhenTheThirdKindIsHiredWhateverTheOrder) {
    // next_permutation reaches all six orders only from the lowest one, which is the order of the
    // enum's declaration.
    std::array<Kind, 3> order{Kind::Chef, Kind::Elevator, Kind::Delivery};
    do {
        StartGame();
        GiveMoney(2000);
        auto* offline = Get<OfflineEarningsManager>("OfflineEarnings");
        for (size_t i = 0; i < order.size(); ++i) {
            HireKind(order[i]);
            // The unlock must come with the third hire, neither sooner nor later, whichever kind
            // is last.
            EXPECT_EQ(offline->isUnlocked, i == 2) << "after hire " << i;
            EXPECT_EQ(Shown("OfflineEarnings/Box"), i == 2);
        }
        EXPECT_EQ(PlayerSave::Money(), 2000 - 100 - 400 - 400);
        EXPECT_NEAR(OfflineEarningsManager::Rate(), 0.4, 1e-6);  // 20 / 5 × 0.1
        EXPECT_EQ(TextOf("OfflineEarnings/Box/Rate"), "$0/s");   // amounts under 1 show as 0
        for (const char* boss : {"Floor 0/ChefBoss", "ElevatorBoss", "DeliveryBoss"}) {
            EXPECT_EQ(Get<SpriteRenderer>(boss)->color, Color::White()) << boss;
            EXPECT_TRUE(Shown(std::string(boss) + "/BoostCanvas")) << boss;
        }
        // The whole chain now runs without a tap.
        Run(60);
        // 1100 is what the three hires left, so anything above it was earned by the automated
        // chain during the minute.
        EXPECT_GT(PlayerSave::Money(), 1100);
        // Restart destroys the scene, so the offline pointer taken above is dead from here on and
        // every component is fetched again.
        Restart();
        EXPECT_TRUE(Get<OfflineEarningsManager>("OfflineEarnings")->isUnlocked);
        EXPECT_TRUE(Get<Chef>("Floor 0/Chef")->isAutomated);
        EXPECT_TRUE(Elevator::Self->isAutomated);
        EXPECT_TRUE(Get<DeliveryMan>("DeliveryMan")->isAutomated);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ManagersTest, HiringNeedsTheMoneyAtConfirmationAndTheHintFollowsTheMoney) {
    StartGame();
    auto* boss = Get<ElevatorBoss>("ElevatorBoss");
    // One cent short of the price; neither the hint nor the button may round it up.
    GiveMoney(399.99);
    boss->CheckLevelUpPointer();
    EXPECT_FALSE(Shown("ElevatorBoss/Hint"));
    boss->UnlockButton();
    EXPECT_FALSE(boss->isUnlocked);
    EXPECT_EQ(PlayerSave::Money(), 399.99);
    EXPECT_EQ(Get<SpriteRenderer>("ElevatorBoss")->color, Color::Black());

    GiveMoney(400);
    boss->CheckLevelUpPointer();
    EXPECT_TRUE(Shown("ElevatorBoss/Hint"));
    boss->UnlockButton();
    EXPECT_TRUE(boss->isUnlocked);
    EXPECT_EQ(PlayerSave::Money(), 0);
    EXPECT_FALSE(Shown("ElevatorBoss/Hint"));
    // The hire must already be in the stored record, without waiting for a later save.
    EXPECT_NE(prefs().GetString("ElevatorManagerStats").find("\"BossIsUnlocked\":true"), std::string::npos);
}

// Stands in for the hiring window: it keeps the latest offer, counts the openings and never
// confirms by itself, so the test decides when the purchase happens.
struct RecordingHiringWindow : IHiringWindow {
    std::string role, description;
    double price = 0;
    std::function<void()> confirm;
    int opens = 0;
    // Each opening overwrites the previous offer, so confirm belongs to the manager tapped last.
    void Open(const std::string& r, const std::string& d, double p, std::function<void()> c) override {
        role = r, description = d, price = p, confirm = std::move(c);
        ++opens;
    }
};

// Reports one fixed language code for as long as it is installed.
struct LanguageIs : ISystemLanguage {
    int code;
    explicit LanguageIs(int c) : code(c) {}
    int SystemLanguage() override { return code; }
};

TEST_F(ManagersTest, TappingAManagerOffersItInTheDevicesLanguage) {
    struct Case {
        int language;
        const char* elevatorRole;
        // Dutch is the case without texts of its own here: it must get the English ones.
        const char* deliveryRole;
    } cases[] = {{French, "MANAGER D'ASCENSEUR", "MANAGER DE LIVRAISON"},
                 {Dutch, "ELEVATOR MANAGER", "DELIVERY MANAGER"},
                 {Spanish, "GERENTE DE ASCENSOR", "GERENTE DE ENTREGA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        LanguageIs language(c.language);
        RecordingHiringWindow window;
        // Set before the scene starts, so the code is in place from the first frame on.
        GameSeams::systemLanguage = &language;
        StartGame();
        GameSeams::hiringWindow = &window;
        Tap("ElevatorBoss");
        EXPECT_EQ(window.role, c.elevatorRole);
        EXPECT_EQ(window.price, 400);
        Tap("DeliveryBoss");
        EXPECT_EQ(window.role, c.deliveryRole);
        Tap("Floor 0/ChefBoss");
        // The chef role is expected in the same words for all three languages.
        EXPECT_EQ(window.role, "CHEF MANAGER");
        EXPECT_EQ(window.price, 100);
        // The money comes only now: the taps above had to produce their offers with nothing in the
        // purse.
        GiveMoney(100);
        window.confirm();  // the chef manager's offer
        EXPECT_TRUE(Get<ChefBoss>("Floor 0/ChefBoss")->isUnlocked);
        const int opens = window.opens;
        Tap("Floor 0/ChefBoss");  // a hired manager offers nothing
        EXPECT_EQ(window.opens, opens);
        // Both seams point to locals of this pass, so they are cleared before those objects go
        // away.
        GameSeams::hiringWindow = nullptr;
        GameSeams::systemLanguage = nullptr;
    }
}

TEST_F(ManagersTest, HiringTheChefManagerWhileAsleepStartsACycleAtOnceAndDuringACycleChainsOn) {
    StartGame();
    GiveMoney(100);
    HireKind(Kind::Chef);
    // The load bar shows that the sleeping chef set to work on the hire alone, with no tap.
    EXPECT_TRUE(Shown("Floor 0/Chef/LoadBar"));
    EXPECT_NE(prefs().GetString("KitchensSave").find("\"BossIsUnlocked\":true"), std::string::npos);

    Tap("Floor 0/Chef");  // taps on an automated chef do nothing
    // 40 is two cycles of 20, so the second one followed by itself. Nobody empties the pile
    // without an elevator manager or a tap, so the exact value is certain to be seen.
    ASSERT_TRUE(RunUntil([&] { return Floor(0)->totalPizzaValue == 40; }, 30));
    EXPECT_FALSE(Shown("Floor 0/Chef/zZz"));
}

TEST_F(ManagersTest, BoostDoublesThePaceForThirtySecondsThenRechargesForThreeHundred) {
    StartGame();
    GiveMoney(1000);
    HireKind(Kind::Chef);
    HireKind(Kind::Elevator);
    HireKind(Kind::Delivery);
    auto* chef = Get<Chef>("Floor 0/Chef");

    Tap("Floor 0/ChefBoss/BoostCanvas/BoostButton");
    Tap("ElevatorBoss/BoostCanvas/BoostButton");
    Tap("DeliveryBoss/BoostCanvas/BoostButton");
    // A boost doubles the walking speed, 0.8 to 1.6, and halves the preparation time, 5 to 2.5
    // seconds.
    EXPECT_FLOAT_EQ(chef->walkSpeed, 1.6f);
    EXPECT_FLOAT_EQ(chef->pizzaPreparationTime, 2.5f);
    EXPECT_EQ(Elevator::Self->boostMul, 2);
    EXPECT_EQ(Get<DeliveryMan>("DeliveryMan")->boostMul, 2);
    for (const char* boss : {"Floor 0/ChefBoss", "ElevatorBoss", "DeliveryBoss"}) {
        EXPECT_TRUE(Shown(std::string(boss) + "/Aura"));
        EXPECT_FALSE(Shown(std::string(boss) + "/BoostCanvas/BoostButton"));
        EXPECT_EQ(Get<Animator>(boss)->lastTrigger(), "StartBoost");
    }
    EXPECT_EQ(TextOf("ElevatorBoss/BoostCanvas/TimeText"), "0:30");

    // Just past the 30 seconds, so the boost is over and the recharge has begun.
    Run(30.1);
    EXPECT_FLOAT_EQ(chef->walkSpeed, 0.8f);
    EXPECT_FLOAT_EQ(chef->pizzaPreparationTime, 5.0f);
    EXPECT_EQ(Elevator::Self->boostMul, 1);
    EXPECT_EQ(Get<DeliveryMan>("DeliveryMan")->boostMul, 1);
    EXPECT_FALSE(Shown("ElevatorBoss/Aura"));
    EXPECT_EQ(Get<Animator>("ElevatorBoss")->lastTrigger(), "FinishBoost");
    EXPECT_TRUE(Shown("ElevatorBoss/BoostCanvas/AdButton"));
    EXPECT_FALSE(Shown("ElevatorBoss/BoostCanvas/BoostButton"));

    // About 329 seconds after the tap, still short of the 30 + 300 needed; the two seconds that
    // follow carry it past 330.
    Run(299);
    EXPECT_FALSE(Shown("ElevatorBoss/BoostCanvas/BoostButton"));
    Run(2);
    EXPECT_TRUE(Shown("ElevatorBoss/BoostCanvas/BoostButton"));
    EXPECT_FALSE(Shown("ElevatorBoss/BoostCanvas/TimeText"));
    EXPECT_FALSE(Shown("ElevatorBoss/BoostCanvas/AdButton"));
}

}  // namespace
}  // namespace pizzeria::test
