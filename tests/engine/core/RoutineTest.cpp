// Routines: when each wait resumes, nesting, stopping, and how routines end with their owner.
#include "Probe.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace engine;
using namespace coretest;

namespace {

// Sets its flag when destroyed: shows that a routine's coroutine frame was freed.
struct FreedFlag {
    // A reference, because the flag must be readable after the object is gone. The bool therefore
    // has to outlive the coroutine frame.
    bool& freed;
    ~FreedFlag() { freed = true; }
};

struct Operation : AsyncOperation {
    // Set by the test itself, so it decides in which frame the wait ends.
    bool done = false;
    bool isDone() const override { return done; }
};

class Routines : public testing::Test {
public:
    // Members are built in the order they are declared, so the world and hostJournal already exist
    // when the probe is added. Moving host above them would use them before construction.
    Routines() : host(addProbe(world, hostJournal, "host")) {}

    // Still 0 before the first step, which is why marks made directly by startRoutine end in "@0".
    long long frame() const { return world.time().frameCount; }
    // Writes "label@frame" into the journal.
    void mark(const std::string& label) {
        journal.lines.push_back(label + "@" + std::to_string(frame()));
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.step(0.1f);
        }
    }

    Journal hostJournal; // the host's own hooks, kept apart from what the tests mark
    Journal journal;
    World world; // after the journals: its shutdown still writes to them
    Probe& host;
};

TEST_F(Routines, StartRunsTheBodyUpToItsFirstWait) {
    // The lambda has parameters and no captures for a reason. The closure is a temporary that dies
    // with this statement, while the coroutine goes on. Parameters are stored in the coroutine
    // frame; captures would be reached through the dead closure. The other routines here follow
    // the same pattern.
    const RoutineHandle handle = host.startRoutine([](Routines& t) -> Routine<> {
        t.mark("a");
        co_await nextFrame();
        t.mark("b");
        co_await nextFrame();
        t.mark("c");
    }(*this));
    // Written with no step taken: the body runs inside startRoutine until it first waits.
    EXPECT_EQ(journal.take(), (Lines{"a@0"}));
    EXPECT_TRUE(handle.isRunning());
    steps(1);
    EXPECT_EQ(journal.take(), (Lines{"b@1"}));
    steps(1);
    EXPECT_EQ(journal.take(), (Lines{"c@2"}));
    // The handle turns false in the frame in which the body runs off its end, without another
    // step.
    EXPECT_FALSE(handle.isRunning());
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

TEST_F(Routines, WaitFramesResumesExactlyThatManyFramesLater) {
    // Negative counts and 0 mean no wait at all; the body then goes on in the frame in which it
    // started.
    for (const int frames : {-2, 0, 1, 2, 5}) {
        SCOPED_TRACE(frames);
        World w;
        Probe& p = addProbe(w, journal, "p");
        long long startedAt = -1;
        long long resumedAt = -1;
        // Started from onUpdate of frame 3, as gameplay code would.
        p.on(Hook::Update, [&](Probe& self) {
            // The hook runs every frame, but only one frame has number 3, so a single routine is
            // started.
            if (w.time().frameCount != 3) {
                return;
            }
            self.startRoutine([](World& w, int frames, long long& s, long long& r) -> Routine<> {
                s = w.time().frameCount;
                co_await waitFrames(frames);
                r = w.time().frameCount;
            }(w, frames, startedAt, resumedAt));
        });
        // Ten frames are enough for the longest case, which resumes in frame 3 + 5 = 8.
        for (int i = 0; i < 10; ++i) {
            w.step(0.1f);
        }
        EXPECT_EQ(startedAt, 3);
        EXPECT_EQ(resumedAt, 3 + std::max(frames, 0));
    }
}

TEST_F(Routines, EachWaitResumesInItsPhase) {
    // The host's update and late hooks mark the same journal as the routine, so the lines show
    // between which phases each wait resumes.
    host.on(Hook::Update, [this](Probe&) { mark("update"); });
    host.on(Hook::Late, [this](Probe&) { mark("late"); });
    auto op = std::make_shared<Operation>();
    bool flag = false;
    int conditionChecks = 0;
    host.startRoutine(
        [](Routines& t, std::shared_ptr<Operation> op, bool& flag, int& checks) -> Routine<> {
            co_await nextFrame();
            t.mark("next");
            co_await endOfFrame();
            t.mark("end");
            // The condition captures by reference. What it refers to is held or named by the
            // coroutine frame, which stays alive while the routine waits.
            co_await waitUntil([&] {
                ++checks;
                return flag;
            });
            t.mark("until");
            co_await waitFor(op);
            t.mark("op");
            co_await waitFor(op); // already done: no wait
            t.mark("op again");
        }(*this, op, flag, conditionChecks));
    steps(1);
    // In frame 1 nextFrame resumes between update and late update, and endOfFrame after late
    // update.
    EXPECT_EQ(journal.take(), (Lines{"update@1", "next@1", "late@1", "end@1"}));
    // Frames 2, 3 and 4 each check the condition once and find it false. The wait began at the end
    // of frame 1, which adds no check.
    steps(3);
    EXPECT_EQ(conditionChecks, 3) << "once per frame";
    flag = true;
    // Frame 5: the fourth check is true, and the routine goes on to wait for the operation in the
    // same frame.
    steps(1);
    EXPECT_EQ(conditionChecks, 4);
    op->done = true;
    steps(1);
    EXPECT_EQ(journal.take(),
              (Lines{"update@2", "late@2", "update@3", "late@3", "update@4", "late@4", "update@5",
                     "until@5", "late@5", "update@6", "op@6", "op again@6", "late@6"}));
}

TEST_F(Routines, WaitSecondsUsesScaledGameTime) {
    // Must be set before the steps: each step of 0.1 s now counts as 0.05 s of game time.
    world.mutableTime().timeScale = 0.5f;
    host.startRoutine([](Routines& t) -> Routine<> {
        co_await waitSeconds(0.2);
        t.mark("after");
    }(*this));
    steps(3);
    EXPECT_TRUE(journal.lines.empty()) << "0.15 s of game time";
    // The fourth step brings game time to 0.2 s and ends the wait. Unscaled time would have ended
    // it after two steps.
    steps(1);
    EXPECT_EQ(journal.take(), (Lines{"after@4"}));
}

Routine<int> fetch(Routines& t, bool fail, bool& freed) {
    // Lives in the frame of the nested coroutine, so it tells when that frame is freed, apart from
    // the parent's.
    FreedFlag flag{freed};
    co_await nextFrame();
    if (fail) {
        throw std::runtime_error("fetch failed");
    }
    co_return 42;
}

TEST_F(Routines, NestedRoutineReturnsItsResultToTheParent) {
    bool childFreed = false;
    host.startRoutine([](Routines& t, bool& freed) -> Routine<> {
        t.mark("parent");
        // The child runs until its own wait, and the parent is suspended with it. When the child
        // returns 42 in frame 1, the parent resumes with that value at once.
        const int value = co_await fetch(t, false, freed);
        t.mark("got " + std::to_string(value));
        // This child never waits, so 42 + 1 = 43 is available in the same frame.
        const int again = co_await [](int v) -> Routine<int> {
            co_return v + 1;
        }(value);
        t.mark("then " + std::to_string(again));
        co_await nextFrame();
        t.mark("done");
    }(*this, childFreed));
    EXPECT_EQ(journal.take(), (Lines{"parent@0"}));
    steps(1);
    EXPECT_EQ(journal.take(), (Lines{"got 42@1", "then 43@1"})) << "continues the same frame";
    // The parent is still waiting for its last frame here, so the child's frame was freed on its
    // own and not together with the parent's.
    EXPECT_TRUE(childFreed);
    steps(1);
    EXPECT_EQ(journal.take(), (Lines{"done@2"}));
}

Routine<int> immediate(int v) {
    co_return v;
}

TEST_F(Routines, ManyNestedRoutinesThatEndAtOnceDoNotGrowTheStack) {
    long long sum = 0;
    host.startRoutine([](long long& sum) -> Routine<> {
        // If each finished child resumed its parent through one more nested call, 200,000 rounds
        // would exhaust the stack.
        for (int i = 0; i < 200'000; ++i) {
            sum += co_await immediate(1);
        }
    }(sum));
    // No step has been taken: the whole loop ran inside startRoutine.
    EXPECT_EQ(sum, 200'000);
}

TEST_F(Routines, ExceptionInANestedRoutineEndsTheWholeRoutineWithOneError) {
    CapturingLogSink logSink;
    bool childFreed = false;
    bool parentFreed = false;
    const RoutineHandle handle =
        host.startRoutine([](Routines& t, bool& childFreed, bool& parentFreed) -> Routine<> {
            FreedFlag flag{parentFreed};
            co_await fetch(t, true, childFreed);
            t.mark("not reached");
        }(*this, childFreed, parentFreed));
    // The first step resumes the child, which throws. The exception passes through the co_await in
    // the parent and ends it too, before its mark.
    steps(2);
    EXPECT_FALSE(handle.isRunning());
    EXPECT_TRUE(journal.lines.empty());
    // Counts errors of any text, so a second report for the parent would fail this.
    EXPECT_EQ(logSink.count(LogLevel::Error), 1) << logSink.dump();
    EXPECT_TRUE(logSink.contains(LogLevel::Error, "fetch failed"));
    EXPECT_TRUE(childFreed);
    EXPECT_TRUE(parentFreed);
}

Routine<> ticker(Routines& t, std::string label, bool& freed) {
    // The loop below has no exit, so the flag can only be set by ending the routine from outside.
    FreedFlag flag{freed};
    for (;;) {
        co_await nextFrame();
        t.mark(label);
    }
}

TEST_F(Routines, StopEndsARoutineAndFreesItsFrame) {
    bool aFreed = false;
    bool bFreed = false;
    bool cFreed = false;
    const RoutineHandle a = host.startRoutine(ticker(*this, "a", aFreed));
    const RoutineHandle b = host.startRoutine(ticker(*this, "b", bFreed));
    // A second component on the same object: its routines must count as its own, not the host's.
    Probe& other = host.sceneObject().addComponent<Probe>(hostJournal, "other");
    const RoutineHandle c = other.startRoutine(ticker(*this, "c", cFreed));
    steps(1);
    EXPECT_EQ(journal.take(), (Lines{"a@1", "b@1", "c@1"}));
    host.stopRoutine(a);
    // Stopping a routine that has already ended does nothing.
    host.stopRoutine(a);
    EXPECT_FALSE(a.isRunning());
    // The frame is freed within stopRoutine; no step lies between the call and this check.
    EXPECT_TRUE(aFreed);
    steps(1);
    EXPECT_EQ(journal.take(), (Lines{"b@2", "c@2"}));
    host.stopAllRoutines();
    EXPECT_TRUE(bFreed);
    EXPECT_FALSE(cFreed) << "another component's routines go on";
    steps(1);
    EXPECT_EQ(journal.take(), (Lines{"c@3"}));
    EXPECT_TRUE(c.isRunning());
}

TEST_F(Routines, RoutineCanEndItselfFromInside) {
    enum class How { StopSelf, StopAll, DestroyOwnObject };
    struct Case {
        How how;
        const char* name;
        // Expected lines of two steps. After stopping, the probe itself goes on with its hooks.
        // After destroying its object there is no late update in that frame and nothing in the
        // next.
        Lines journal;
        bool siblingRuns;
    };
    const Case cases[] = {
        {How::StopSelf,
         "stopRoutine",
         {"p:start", "p:update", "ending", "p:late", "p:update", "p:late"},
         true},
        {How::StopAll,
         "stopAllRoutines",
         {"p:start", "p:update", "ending", "p:late", "p:update", "p:late"},
         false},
        {How::DestroyOwnObject,
         "destroyImmediate",
         {"p:start", "p:update", "ending", "p:disable", "p:destroy"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j; // outlives the world, whose shutdown still writes to it
        World w;
        Probe& p = addProbe(w, j, "p");
        bool selfFreed = false;
        bool siblingFreed = false;
        // The body needs its own handle, but startRoutine returns it only after the body has
        // reached its first wait. The shared pointer is filled by then and read a frame later; the
        // coroutine frame holds a copy of it.
        auto handle = std::make_shared<RoutineHandle>();
        const RoutineHandle sibling = p.startRoutine([](bool& freed) -> Routine<> {
            FreedFlag flag{freed};
            // Much longer than the two steps taken, so the sibling can only end through the case
            // being tested.
            co_await waitFrames(100);
        }(siblingFreed));
        *handle = p.startRoutine([](World& w, Probe& p, std::shared_ptr<RoutineHandle> handle,
                                    How how, Journal& j, bool& freed) -> Routine<> {
            FreedFlag flag{freed};
            co_await nextFrame();
            // Stands after "p:update" in the expected lines, because nextFrame resumes once the
            // updates are done.
            j.lines.push_back("ending");
            switch (how) {
            case How::StopSelf:
                // The body is running while it is stopped, so its frame cannot be freed yet.
                // Execution carries on to the next co_await.
                p.stopRoutine(*handle);
                break;
            case How::StopAll:
                p.stopAllRoutines();
                break;
            case How::DestroyOwnObject:
                w.destroyImmediate(p.sceneObject()); // p is gone: touch nothing of it below
                break;
            }
            // The handle already reports the end although the body still runs. Only values held by
            // the frame are used here, which works after the probe is gone as well.
            EXPECT_FALSE(handle->isRunning());
            // The stopped body gets no further than this wait; its frame is freed, which selfFreed
            // confirms.
            co_await nextFrame();
            j.lines.push_back("not reached");
        }(w, p, handle, c.how, j, selfFreed));
        // Drops the create and enable lines written before the first step.
        j.take();
        w.step(0.1f);
        w.step(0.1f);
        EXPECT_EQ(j.take(), c.journal);
        EXPECT_TRUE(selfFreed);
        EXPECT_EQ(sibling.isRunning(), c.siblingRuns);
        // Freed exactly when ended: a sibling that still runs must keep its frame.
        EXPECT_EQ(siblingFreed, !c.siblingRuns);
    }
}

TEST_F(Routines, OwnerGoingEndsItsRoutinesAndFreesTheirFrames) {
    struct Case {
        const char* name;
        std::function<void(World&, Probe&)> end;
    };
    const Case cases[] = {
        {"destroyImmediate object",
         [](World& w, Probe& p) {
             w.destroyImmediate(p.sceneObject());
         }},
        {"destroyImmediate component",
         [](World& w, Probe& p) {
             // Only the component goes here and its object stays; the routines belong to the
             // component and must end all the same.
             w.destroyImmediate(p);
         }},
        {"destroy parent",
         [](World& w, Probe& p) {
             w.destroy(p.sceneObject().transform().parent()->sceneObject());
             // destroy only takes effect at the end of a frame, so this case needs a step before
             // the checks.
             w.step(0.1f);
         }},
        {"deactivate",
         [](World&, Probe& p) {
             p.sceneObject().setActive(false);
         }},
        {"deactivate parent",
         [](World&, Probe& p) {
             // The probe's own object keeps its flag; the routine ends because the hierarchy above
             // it went inactive.
             p.sceneObject().transform().parent()->sceneObject().setActive(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j; // outlives the world, whose shutdown still writes to it
        World w;
        Probe& parent = addProbe(w, j, "parent");
        Probe& p = addProbe(w, j, "p", &parent.transform());
        bool freed = false;
        bool nestedFreed = false;
        int resumes = 0;
        const RoutineHandle handle =
            p.startRoutine([](int& resumes, bool& freed, bool& nestedFreed) -> Routine<> {
                FreedFlag flag{freed};
                // Reaches 1 inside startRoutine. A later value of 2 would mean that the parent was
                // resumed after its nested routine was thrown away.
                ++resumes;
                // The parent is suspended inside a child that waits far longer than the test runs,
                // so ending the routine has to free two frames.
                co_await [](bool& nestedFreed) -> Routine<> {
                    FreedFlag flag{nestedFreed};
                    co_await waitFrames(1000);
                }(nestedFreed);
                ++resumes;
            }(resumes, freed, nestedFreed));
        w.step(0.1f);
        c.end(w, p);
        EXPECT_FALSE(handle.isRunning());
        EXPECT_TRUE(freed);
        EXPECT_TRUE(nestedFreed);
        // Another frame after the end gives a leftover entry the chance to resume wrongly.
        w.step(0.1f);
        EXPECT_EQ(resumes, 1);
    }
}

TEST_F(Routines, StartOnAnInactiveObjectIsRefused) {
    CapturingLogSink logSink;
    // Must come first: startRoutine looks at the state of the object when it is called.
    host.sceneObject().setActive(false);
    bool ran = false;
    const RoutineHandle handle = host.startRoutine([](bool& ran) -> Routine<> {
        ran = true;
        co_return;
    }(ran));
    EXPECT_FALSE(handle.isRunning());
    // The coroutine was created by the call above, but its body never began, not even up to a
    // first wait.
    EXPECT_FALSE(ran);
    EXPECT_EQ(logSink.count(LogLevel::Error, "inactive"), 1) << logSink.dump();
    EXPECT_EQ(logSink.entries().front().contextInstanceId, host.instanceId());
}

TEST_F(Routines, ConditionThatThrowsEndsTheRoutineWithAnError) {
    CapturingLogSink logSink;
    bool freed = false;
    const RoutineHandle handle = host.startRoutine([](bool& freed) -> Routine<> {
        FreedFlag flag{freed};
        // The return type is spelled out because a body that only throws would be deduced as void,
        // which is no condition.
        co_await waitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
    }(freed));
    steps(2);
    EXPECT_FALSE(handle.isRunning());
    EXPECT_TRUE(freed);
    // Two frames have passed but there is one error, so the condition was not tried again after it
    // threw.
    EXPECT_EQ(logSink.count(LogLevel::Error, "bad condition"), 1) << logSink.dump();
}

TEST_F(Routines, RoutineThatEndsAtOnceIsNotRunning) {
    CapturingLogSink logSink;
    const RoutineHandle done = host.startRoutine([]() -> Routine<> {
        co_return;
    }());
    EXPECT_FALSE(done.isRunning());
    const RoutineHandle failed = host.startRoutine([]() -> Routine<> {
        throw std::runtime_error("at once");
        // Never reached, but it makes the lambda a coroutine. Without it the body would run as a
        // plain function and throw before startRoutine was even called.
        co_return;
    }());
    EXPECT_FALSE(failed.isRunning());
    EXPECT_EQ(logSink.count(LogLevel::Error, "at once"), 1) << logSink.dump();
    // Neither the finished nor the failed routine may stay registered.
    EXPECT_EQ(world.routines().runningCount(), 0u);
}

} // namespace
