/*
 * Checks when the world calls its components and when it resumes their sequences. A Probe writes a
 * line into one shared list from its hooks and sequence steps, and the tests compare that list
 * with the order they expect. Time moves only through Frame and Advance, which makes the frame
 * numbers and game seconds predictable. Destroying an object, LoadScene and queued input take
 * effect in the next Frame, while showing an object or starting a sequence acts at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/world.h"

using namespace platform;

namespace {
std::vector<std::string> events;

// The tag, not the object's name, marks the lines, so they can be told apart whatever the object
// is called.
class Probe : public Component {
public:
    std::string tag;
    explicit Probe(std::string t, bool update = false) : tag(std::move(t)) {
        // Update calls have to be asked for; a probe made without the flag records its other hooks
        // but no ".Update".
        if (update) ReceiveUpdates();
    }
    void Awake() override { events.push_back(tag + ".Awake"); }
    void Start() override { events.push_back(tag + ".Start"); }
    void Update() override { events.push_back(tag + ".Update"); }
    void OnEnable() override { events.push_back(tag + ".OnEnable"); }
    void OnDisable() override { events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { events.push_back(tag + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { events.push_back(tag + (f ? ".Focus" : ".Blur")); }
    void OnPointerDown(const PointerEvent&) override { events.push_back(tag + ".Down"); }

    // Each step is recorded before its wait, so the first one appears without any waiting, and
    // ".done" comes after the last wait: two steps of 1 second end at 2 seconds. The number after
    // "@" is the frame in which the step ran.
    Sequence Count(int steps, double seconds) {
        for (int i = 0; i < steps; ++i) {
            events.push_back(tag + ".step" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
            co_await WaitSeconds(seconds);
        }
        events.push_back(tag + ".done");
    }
    Sequence EndOfFrameThenFrame() {
        events.push_back(tag + ".before");
        co_await WaitEndOfFrame();
        events.push_back(tag + ".endOfFrame@" + std::to_string(Time::frameCount()));
        co_await WaitFrame();
        events.push_back(tag + ".nextFrame@" + std::to_string(Time::frameCount()));
    }
};

// The last event of a sequence (steps and its end), ignoring the lifecycle hooks.
std::string LastStep() {
    // Searches from the back, so lifecycle lines recorded after a step do not hide it; the result
    // is empty if no sequence has run.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->find(".step") != std::string::npos || it->find(".done") != std::string::npos) return *it;
    return "";
}

// The list outlives a test while the world does not, so the list is emptied before each test and
// every test starts with a new world at frame 0.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    World world;
};
}  // namespace

TEST_F(WorldTest, SceneLoadRunsCreationPassThenStartBeforeFirstUpdate) {
    world.RegisterScene("S", 0, [](World& w) {
        w.CreateGameObject("a")->AddComponent<Probe>("a", true);
        auto* hidden = w.CreateGameObject("b");
        hidden->AddComponent<Probe>("b");
        // The probe is already added here, yet b records nothing: components are woken after the
        // scene's function returns, and by then b is hidden.
        hidden->SetActive(false);
    });
    world.LoadSceneNow("S");
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    world.Frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
    events.clear();
    world.Find("a");
    for (auto& o : world.objects())
        if (o->name() == "b") o->SetActive(true);
    // Showing b wakes it on the spot; its Start is not in the list because no frame has run since.
    EXPECT_EQ(events, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
}

TEST_F(WorldTest, DestructionIsDeferredAndRefsTestFalseAfterwards) {
    auto* o = world.CreateGameObject("x");
    auto* p = o->AddComponent<Probe>("x");
    Ref<Probe> ref = p;
    Destroy(o);
    EXPECT_TRUE(ref);  // still there until the end of the frame
    world.Frame(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(events.back(), "x.OnDestroy");
    EXPECT_EQ(world.objectCount(), 0u);
}

// LoadSceneNow switches at once, while LoadScene only asks for the switch, so A is still active
// until the next frame. DontDestroyOnLoad carries "keep" over into B.
TEST_F(WorldTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
    world.RegisterScene("A", 0, [](World& w) {
        auto* keep = w.CreateGameObject("keep");
        keep->AddComponent<Probe>("keep");
        DontDestroyOnLoad(keep);
        w.CreateGameObject("drop")->AddComponent<Probe>("drop");
    });
    world.RegisterScene("B", 1, [](World& w) { w.CreateGameObject("new"); });
    world.LoadSceneNow("A");
    world.LoadScene(1);
    EXPECT_EQ(world.activeScene().name, "A");
    world.Frame(0.1f);
    EXPECT_EQ(world.activeScene().name, "B");
    EXPECT_NE(world.Find("keep"), nullptr);
    EXPECT_EQ(world.Find("drop"), nullptr);
    EXPECT_NE(world.Find("new"), nullptr);
}

TEST_F(WorldTest, SequenceRunsToFirstWaitAtOnceAndWaitsGameSeconds) {
    auto* p = world.CreateGameObject("s")->AddComponent<Probe>("s");
    p->StartCoroutine(p->Count(2, 1.0));
    EXPECT_EQ(LastStep(), "s.step0@0");
    // Nine frames of 0.1 leave the wait of one second just short; the tenth frame ends it, which
    // is why the next step reads "@10".
    world.Advance(0.9, 0.1f);
    EXPECT_EQ(LastStep(), "s.step0@0");
    world.Frame(0.1f);  // game time reaches 1.0
    EXPECT_EQ(LastStep(), "s.step1@10");
    world.Advance(1.0, 0.1f);
    EXPECT_EQ(LastStep(), "s.done");
}

TEST_F(WorldTest, StoppedSequenceKeepsItsPlaceAndGoesOnWhenStartedAgain) {
    auto* p = world.CreateGameObject("s")->AddComponent<Probe>("s");
    auto h = p->StartCoroutine(p->Count(3, 1.0));
    p->StopCoroutine(h);
    // Ten frames pass, far more than the wait of one second, and the stopped sequence stays where
    // it is.
    world.Advance(5, 0.5f);
    EXPECT_EQ(LastStep(), "s.step0@0");
    p->StartCoroutine(h);  // continues after the wait it was stopped in
    // The step is recorded inside StartCoroutine itself: the count is still 10, as no further
    // frame has run.
    EXPECT_EQ(LastStep(), "s.step1@10");
    p->StartCoroutine(h);  // already running: nothing more
    EXPECT_EQ(LastStep(), "s.step1@10");
}

TEST_F(WorldTest, SequenceEndsWithItsComponentAndWhenItsObjectIsDeactivated) {
    auto* o = world.CreateGameObject("s");
    auto* p = o->AddComponent<Probe>("s");
    auto h = p->StartCoroutine(p->Count(5, 0.1));
    o->SetActive(false);
    EXPECT_TRUE(h->done);
    // Showing the object again does not revive the ended sequence, so a second one is started for
    // the case of destruction.
    o->SetActive(true);
    auto h2 = p->StartCoroutine(p->Count(5, 0.1));
    Destroy(o);
    world.Frame(0.05f);
    EXPECT_TRUE(h2->done);
    // Gives the second sequence time for all its steps; that OnDestroy stays the last event proves
    // none of them ran.
    world.Advance(1, 0.1f);
    EXPECT_EQ(events.back(), "s.OnDestroy");
}

TEST_F(WorldTest, EndOfFrameAndNextFrameWaits) {
    auto* p = world.CreateGameObject("s")->AddComponent<Probe>("s");
    // Uses up frame 1, so that Start is recorded before the sequence begins. The end-of-frame wait
    // then finishes within frame 2 and the wait for a frame in frame 3.
    world.Frame(0.1f);
    p->StartCoroutine(p->EndOfFrameThenFrame());
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.before", "s.endOfFrame@2",
                                                "s.nextFrame@3"}));
}

TEST_F(WorldTest, WaitForOperationResumesAfterItCompletes) {
    struct Op : AsyncOperation {};
    auto op = std::make_shared<Op>();
    struct Waiter : Component {
        bool resumed = false;
        // The pointer is taken by value because a coroutine keeps its by-value parameters in its
        // own frame, so the operation lives as long as the waiting sequence may need it.
        Sequence Run(std::shared_ptr<AsyncOperation> o) {
            co_await WaitFor(o);
            resumed = true;
        }
    };
    auto* w = world.CreateGameObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Run(op));
    world.Advance(1, 0.1f);
    EXPECT_FALSE(w->resumed);
    op->Complete();
    world.Frame(0.1f);
    EXPECT_TRUE(w->resumed);
}

// The first delay is 2 seconds and the interval 3, giving 2, 5 and 8 within 8.5 seconds; the
// single call at 1 second puts its -1 in front. Steps of 0.5 are exact in binary, so the times can
// be compared for equality. After the cancel, the call due at 11 must not come.
TEST_F(WorldTest, InvokeRepeatingAndCancel) {
    auto* p = world.CreateGameObject("i")->AddComponent<Probe>("i");
    std::vector<double> at;
    p->InvokeRepeating("Tick", 2.0f, 3.0f, [&] { at.push_back(Time::timeAsDouble()); });
    p->Invoke("Once", 1.0f, [&] { at.push_back(-1); });
    world.Advance(8.5, 0.5f);
    EXPECT_EQ(at, (std::vector<double>{-1, 2.0, 5.0, 8.0}));
    EXPECT_TRUE(p->IsInvoking("Tick"));
    p->CancelInvoke("Tick");
    world.Advance(5, 0.5f);
    EXPECT_EQ(at.size(), 4u);
    EXPECT_FALSE(p->IsInvoking("Tick"));
}

TEST_F(WorldTest, FocusAndPointerEventsArriveAtTheStartOfTheFrame) {
    auto* o = world.CreateGameObject("f");
    o->AddComponent<Probe>("f", true);
    world.Frame(0.1f);
    events.clear();
    world.QueueFocus(false);
    world.QueuePointer(o, World::PointerKind::Down);
    EXPECT_TRUE(events.empty());
    world.Frame(0.1f);
    // The focus change was queued first, yet the pointer event is delivered before it, and both
    // come before Update.
    EXPECT_EQ(events, (std::vector<std::string>{"f.Down", "f.Blur", "f.Update"}));
    EXPECT_FALSE(world.hasFocus());
}

TEST_F(WorldTest, SeededRandomRepeats) {
    // Each call builds a new world with the same seed, so both runs must draw the same numbers.
    auto draw = [] {
        World::Options o;
        o.seed = 7;
        World w(std::move(o));
        std::vector<int> v;
        for (int i = 0; i < 5; ++i) v.push_back(Random::Range(0, 1000));
        v.push_back(int(Random::NewUuid()[14]));
        return v;
    };
    EXPECT_EQ(draw(), draw());
    const std::string u = Random::NewUuid();
    EXPECT_EQ(u.size(), 36u);
    // In the 8-4-4-4-12 form, index 14 opens the third group and holds the version, 4. Index 19
    // opens the fourth, whose top two bits are fixed at 10, leaving 8, 9, a or b.
    EXPECT_EQ(u[14], '4');
    EXPECT_TRUE(u[19] == '8' || u[19] == '9' || u[19] == 'a' || u[19] == 'b');
}

TEST(TransformTest, ChildFollowsParentPositionAndScale) {
    World world;
    auto* parent = world.CreateGameObject("p");
    auto* child = world.CreateGameObject("c", parent);
    parent->transform().localPosition = {1, 2, 0};
    // The negative x scale mirrors the child: 1 + (-1 x 0.5) = 0.5. Setting a world position runs
    // this backwards: (3 - 1) / -1 = -2 and 3 - 2 = 1.
    parent->transform().localScale = {-1, 1, 1};
    child->transform().localPosition = {0.5f, 0, 0};
    EXPECT_EQ(child->transform().position(), (Vec3{0.5f, 2, 0}));
    child->transform().SetPosition({3, 3, 0});
    EXPECT_EQ(child->transform().localPosition, (Vec3{-2, 1, 0}));
}
