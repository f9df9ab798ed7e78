// Timed sequences at their edges: stopping themselves or their starter, many started in one pass,
// waits of both kinds mixed, time scale 0, throwing, resume order, and frames freed with the world,
// with their owner or with their scheduler, whichever goes first.
#include <gtest/gtest.h>

#include <memory>

#include "component.h"
#include "game_object.h"
#include "test_support.h"
#include "world.h"

using namespace engine;
using testing_support::Frames;

namespace {
// Filled by the coroutines as they run and compared by the tests afterwards. It sits outside them
// because a coroutine's frame may be gone before the test looks.
std::vector<std::string> g_log;
int g_framesAlive = 0;
// Made as the first local of a coroutine body, it lives as long as that coroutine's frame, even
// when the frame is destroyed at a suspension point. So g_framesAlive shows that a stopped
// sequence was really freed, which Running() alone cannot tell.
struct Alive {
    Alive() { ++g_framesAlive; }
    ~Alive() { --g_framesAlive; }
};

class Seq : public Component {
public:
    // StartSequence runs the body to its first wait before it returns, so a body can rely on self
    // only after its first co_await.
    SequenceHandle self, other;
    int resumes = 0;
    Sequence StopsItselfLater() {
        Alive a;
        co_await NextFrame{};
        ++resumes;
        // Stopping does not cut off the running body: it goes on to its next co_await, so the line
        // after this one is still logged.
        self.Stop();
        g_log.push_back("after stop");
        co_await Wait{0};
        g_log.push_back("never");
    }
    Sequence DeactivatesOwnObjectAtOnce() {
        Alive a;
        // Runs before StartSequence has returned, so the owner goes off while the start is still
        // under way.
        object().SetOn(false);
        g_log.push_back("went on");
        co_await Wait{0};
        g_log.push_back("never");
    }
    Sequence Child(std::string name, bool stopParent) {
        Alive a;
        g_log.push_back(name + " first");
        // Here self is the parent's handle, which the test stored before the parent was resumed.
        if (stopParent) self.Stop();
        co_await NextFrame{};
        g_log.push_back(name + " second");
    }
    Sequence Parent(int children, bool childStopsParent) {
        Alive a;
        // Moves the starting of the children into a frame's pass, by which time self is set.
        co_await NextFrame{};
        // Only c0 is told to stop the parent, and other ends up as the handle of the last child.
        for (int i = 0; i < children; ++i) other = StartSequence(Child("c" + std::to_string(i), childStopsParent && i == 0));
        g_log.push_back("parent went on");
        co_await Wait{0};
        g_log.push_back("parent resumed");
    }
    Sequence Mixed() {
        co_await Wait{0.5};
        g_log.push_back("w1 " + std::to_string(world().frameCount()));
        co_await NextFrame{};
        g_log.push_back("nf " + std::to_string(world().frameCount()));
        co_await Wait{0.5};
        g_log.push_back("w2 " + std::to_string(world().frameCount()));
    }
    Sequence Unknown() {
        Alive a;
        // Neither Wait nor NextFrame, so it gives the scheduler no time or frame to resume at.
        co_await std::suspend_always{};
        g_log.push_back("never");
    }
    Sequence Throws() {
        Alive a;
        co_await NextFrame{};
        // Thrown after the first wait, so it comes out during a frame and not inside
        // StartSequence.
        throw 1;
    }
    Sequence Named(std::string n) {
        for (int i = 0; i < 2; ++i) {
            co_await Wait{0.1};
            g_log.push_back(n);
        }
    }
    static void Describe(TypeBuilder<Seq>&) {}
};
ENGINE_COMPONENT(Seq)

struct Edges : ::testing::Test {
    void SetUp() override {
        g_log.clear();
        g_framesAlive = 0;
    }
    World w;
    // Must stay below w: members are initialized in order of declaration, and this one uses the
    // world.
    Seq* s = w.CreateObject("S")->Add<Seq>();
};
}  // namespace

TEST_F(Edges, StopsItselfWhileRunning) {
    s->self = s->StartSequence(s->StopsItselfLater());
    EXPECT_EQ(g_framesAlive, 1);
    Frames(w, 1);
    EXPECT_EQ(s->resumes, 1);
    EXPECT_FALSE(s->self.Running());
    EXPECT_EQ(g_framesAlive, 0);  // destroyed by the end of the pass
    Frames(w, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"after stop"}));
    EXPECT_EQ(w.scheduler().RunningCount(), 0u);
}

TEST_F(Edges, DeactivatingItsObjectInTheFirstRun) {
    auto h = s->StartSequence(s->DeactivatesOwnObjectAtOnce());
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(g_framesAlive, 0);  // destroyed once the start is over
    // Switching the object back on does not revive the sequence: "never" stays out of the log.
    s->object().SetOn(true);
    Frames(w, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"went on"}));
}

TEST_F(Edges, StartsManyWhileRunningTheyWaitForTheNextPass) {
    s->self = s->StartSequence(s->Parent(40, false));
    Frames(w, 1);
    // 40 children each log their first line inside StartSequence, then the parent logs one: 41.
    ASSERT_EQ(g_log.size(), 41u);
    EXPECT_EQ(g_log.front(), "c0 first");
    EXPECT_EQ(g_log.back(), "parent went on");
    EXPECT_EQ(w.scheduler().RunningCount(), 41u);
    EXPECT_TRUE(s->other.Running());
    g_log.clear();
    Frames(w, 1);
    EXPECT_EQ(g_log.size(), 41u);  // the parent, then each child once
    EXPECT_EQ(g_log.front(), "parent resumed");
    Frames(w, 2);
    EXPECT_EQ(w.scheduler().RunningCount(), 0u);
    EXPECT_EQ(g_framesAlive, 0);
}

TEST_F(Edges, TheOneItStartsStopsIt) {
    s->self = s->StartSequence(s->Parent(3, true));
    Frames(w, 1);
    EXPECT_FALSE(s->self.Running());
    EXPECT_EQ(g_framesAlive, 3);  // the children; the parent's frame went at the end of the pass
    Frames(w, 3);
    // The parent was stopped in its loop, yet it still started all three children. Only what
    // follows its next wait is lost.
    for (auto& l : g_log) EXPECT_NE(l, "parent resumed");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c0 second"), 1);
    EXPECT_EQ(g_framesAlive, 0);
}

TEST_F(Edges, StoppingFromOutsideAndHandlesOfFinishedOnes) {
    auto a = s->StartSequence(s->Unknown());
    auto b = s->StartSequence(s->Unknown());
    EXPECT_EQ(g_framesAlive, 2);
    Frames(w, 10);  // suspended on something else: never due
    EXPECT_TRUE(a.Running());
    a.Stop();
    EXPECT_EQ(g_framesAlive, 1);  // at once, outside a pass
    a.Stop();
    EXPECT_TRUE(b.Running());
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Edges, WaitsAfterAFrameWaitAreNotHeldByIt) {
    s->StartSequence(s->Mixed());
    w.timeScale = 1;
    Frames(w, 100);  // at 1/60: 0.5 s is 30 frames
    // The second Wait counts from frame 31, where it began, so it ends at 31 + 30 = 61.
    EXPECT_EQ(g_log, (std::vector<std::string>{"w1 30", "nf 31", "w2 61"}));
}

TEST_F(Edges, FrameWaitsGoOnAtTimeScaleZero) {
    s->StartSequence(s->Mixed());
    s->StartSequence(s->Child("c", false));
    // Game time stands still, so Mixed stays in its first Wait and logs nothing, while Child needs
    // only a frame.
    w.timeScale = 0;
    Frames(w, 5);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c first", "c second"}));
}

TEST_F(Edges, ThrowingStopsIt) {
    testing_support::LogCapture log;
    auto h = s->StartSequence(s->Throws());
    Frames(w, 2);
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(g_framesAlive, 0);
    EXPECT_TRUE(log.HasError("exception"));
}

TEST_F(Edges, OrderOfStartWithinAPassAndOnlyAsDue) {
    s->StartSequence(s->Named("a"));
    s->StartSequence(s->Named("b"));
    s->StartSequence(s->Named("c"));
    Frames(w, 20);
    // 0.1 s is about 6 frames, so both rounds fit into 20.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a", "b", "c", "a", "b", "c"}));
}

TEST_F(Edges, DestroyingTheWorldEndsWaitingOnes) {
    {
        World w2;
        auto* s2 = w2.CreateObject("S")->Add<Seq>();
        s2->StartSequence(s2->Unknown());
        s2->StartSequence(s2->Parent(2, false));
        Frames(w2, 1);
        // One for Unknown, one for the parent and two for its children.
        EXPECT_EQ(g_framesAlive, 4);
    }
    EXPECT_EQ(g_framesAlive, 0);
}

namespace {
// A frame's local whose destructor reaches another component through a plain pointer, as a
// sequence that tidies up a partner when it ends does.
struct TouchesPartnerOnEnd {
    Seq* partner;
    ~TouchesPartnerOnEnd() { ++partner->resumes; }
};
Sequence WaitsTouchingPartner(Seq* partner) {
    TouchesPartnerOnEnd t{partner};
    Alive a;
    co_await std::suspend_always{};
}
}  // namespace

TEST_F(Edges, KeptObjectsSequencesEndBeforeTheObjectsGoWithTheWorld) {
    {
        World w2;
        GameObject* first = w2.CreateObject("First");
        GameObject* second = w2.CreateObject("Second");
        first->KeepAcrossLoads();
        second->KeepAcrossLoads();
        auto* a = first->Add<Seq>();
        auto* b = second->Add<Seq>();
        a->StartSequence(WaitsTouchingPartner(b));
        b->StartSequence(WaitsTouchingPartner(a));
        EXPECT_EQ(g_framesAlive, 2);
    }  // under the address sanitizer, a frame ended after its partner was freed is caught here
    EXPECT_EQ(g_framesAlive, 0);
}

// A scheduler of its own beside the world's, so that either can go first: the owner freed while its
// sequences wait (they stop with it, and the scheduler goes on without touching it), or the
// scheduler freed first (the owner, freed later, does not reach it).
TEST_F(Edges, OwnerAndSchedulerEachGoFirst) {
    for (bool schedulerFirst : {false, true}) {
        SCOPED_TRACE(schedulerFirst ? "scheduler first" : "owner first");
        g_framesAlive = 0;
        auto scheduler = std::make_unique<Scheduler>();
        auto world = std::make_unique<World>();
        auto* owner = world->CreateObject("Owner")->Add<Seq>();
        auto waiting = scheduler->Start(*owner, owner->Named("n"));
        auto parked = scheduler->Start(*owner, owner->Unknown());
        EXPECT_EQ(scheduler->RunningCount(), 2u);
        if (schedulerFirst) {
            scheduler.reset();
            EXPECT_EQ(g_framesAlive, 0);
            EXPECT_FALSE(waiting.Running());
            world.reset();
        } else {
            world.reset();
            EXPECT_EQ(g_framesAlive, 0);
            EXPECT_EQ(scheduler->RunningCount(), 0u);
            EXPECT_FALSE(parked.Running());
            scheduler->SetClock(1.0, 1);
            scheduler->RunDue();  // the stopped entries are not resumed
            EXPECT_TRUE(g_log.empty());
        }
    }
}
