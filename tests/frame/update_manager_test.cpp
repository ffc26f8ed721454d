/*
 * Pins down how the dispatchers walk their lists and how the awake and start managers call theirs.
 * Test objects append their names to one shared list of calls, so a test reads the exact order of
 * a pass from it. The cases change the list in the middle of a pass, while the dispatcher is
 * disabled, and with a second dispatcher in the world.
 */
#include "frame/update_manager.h"

#include <gtest/gtest.h>

#include "frame/awake_manager.h"
#include "support/test_world.h"

using namespace pizzeria;

namespace {
// Shared by the tests of both UpdateManager and AwakeManager and never emptied by itself, so a
// test that reads it must clear it first.
std::vector<std::string> calls;

// Records its name before running onUpdate, so an entry that removes itself still shows up in that
// pass.
struct Updatable : IUpdatable {
    std::string name;
    std::function<void()> onUpdate;
    explicit Updatable(std::string n) : name(std::move(n)) {}
    void MyUpdate() override {
        calls.push_back(name);
        if (onUpdate) onUpdate();
    }
};

class UpdateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        um = env.world.CreateGameObject("UpdateManager")->AddComponent<UpdateManager>();
        um->MyAwake();
    }
    test::TestWorld env;
    UpdateManager* um = nullptr;
    Updatable a{"a"}, b{"b"}, c{"c"}, d{"d"};
};
}  // namespace

TEST_F(UpdateManagerTest, DuplicateAddKeepsOneEntry) {
    um->Add(&a);
    um->Add(&a);
    um->Remove(&b);  // not registered: ignored
    EXPECT_EQ(um->len, 1);
    env.world.Frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

// The pass goes by index: b at index 1 removes itself, c slides from 2 to 1, and the pass moves on
// to 2, which is now past the end. c gets its turn again in the next frame.
TEST_F(UpdateManagerTest, SelfRemovalSkipsTheNextEntryForOneFrame) {
    for (auto* u : {&a, &b, &c}) um->Add(u);
    b.onUpdate = [&] { um->Remove(&b); };
    env.world.Frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));  // c moved into b's place and is skipped
    calls.clear();
    env.world.Frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(UpdateManagerTest, RemovalBehindTheCurrentIndexSkipsNothingAndAdditionsRunInTheSamePass) {
    for (auto* u : {&a, &b, &c}) um->Add(u);
    a.onUpdate = [&] {
        // While a runs at index 0, c leaves index 2 and d takes that place. The pass has not got
        // there yet, so b keeps its turn and d runs in the same frame; the end of the list is not
        // fixed when the pass begins.
        um->Remove(&c);
        um->Add(&d);
        a.onUpdate = nullptr;
    };
    env.world.Frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(UpdateManagerTest, DisabledDispatcherCallsNothingAndResumesWithTheCurrentList) {
    um->Add(&a);
    // Disabling stops only the calls: Add and Remove still change the list, so b alone is left
    // when the dispatcher is enabled again.
    um->SetEnabled(false);
    um->Add(&b);
    um->Remove(&a);
    env.world.Advance(1, 0.1f);
    EXPECT_TRUE(calls.empty());
    um->SetEnabled(true);
    env.world.Frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
}

TEST_F(UpdateManagerTest, LatestWokenDispatcherTakesOver) {
    auto* second = env.world.CreateGameObject("UpdateManager2")->AddComponent<UpdateManager>();
    second->MyAwake();
    EXPECT_EQ(UpdateManager::Instance.get(), second);
}

// Unlike UpdateManager, where the latest woken takes over, the first AlwaysUpdateManager stays the
// Instance and keeps its entry; the object of the second is gone after a frame.
TEST(AlwaysUpdateManagerTest, SecondCopyRemovesItselfAndLeavesTheFirstList) {
    test::TestWorld env;
    auto* first = env.world.CreateGameObject("A")->AddComponent<AlwaysUpdateManager>();
    first->MyAwake();
    struct Always : IAlwaysUpdate {
        int n = 0;
        void MyUpdate() override { ++n; }
    } x;
    first->Add(&x);
    auto* secondObj = env.world.CreateGameObject("B");
    secondObj->AddComponent<AlwaysUpdateManager>()->MyAwake();
    env.world.Frame(0.1f);
    EXPECT_EQ(AlwaysUpdateManager::Instance.get(), first);
    EXPECT_EQ(first->len, 1);
    EXPECT_EQ(x.n, 1);
    EXPECT_EQ(env.world.Find("B"), nullptr);
}

namespace {
struct Woken : Component, IAwakable, IStartable {
    std::string name;
    void MyAwake() override { calls.push_back(name + ".MyAwake"); }
    void MyStart() override { calls.push_back(name + ".MyStart"); }
};
}  // namespace

TEST(AwakeManagerTest, CallsItsListInOrderThenRemovesItself) {
    calls.clear();
    test::TestWorld env;
    env.world.RegisterScene("S", 0, [](World& w) {
        auto* x = w.CreateGameObject("x");
        x->AddComponent<Woken>()->name = "x";
        auto* y = w.CreateGameObject("y");
        y->AddComponent<Woken>()->name = "y";
        auto* awake = w.CreateGameObject("AwakeManager")->AddComponent<AwakeManager>();
        // The order is the reverse of creation, and the StartManager's list below is the opposite
        // again, so the calls can only follow objs.
        awake->objs = {y, x};
        w.CreateGameObject("StartManager")->AddComponent<StartManager>()->objs = {x, y};
        // A manager with an empty list must remove itself too.
        w.CreateGameObject("EmptyAwake")->AddComponent<AwakeManager>();
    });
    env.world.LoadSceneNow("S");
    // MyAwake has run by the time the load returns, while MyStart waits for the first frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"y.MyAwake", "x.MyAwake"}));
    env.world.Frame(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"y.MyAwake", "x.MyAwake", "x.MyStart", "y.MyStart"}));
    EXPECT_EQ(env.world.Find("AwakeManager"), nullptr);
    EXPECT_EQ(env.world.Find("StartManager"), nullptr);
    EXPECT_EQ(env.world.Find("EmptyAwake"), nullptr);
}
