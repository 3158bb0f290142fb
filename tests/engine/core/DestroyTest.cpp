// Destruction: deferred and immediate, of subtrees, from inside notifications and at shutdown.
// Several cases only show their fault as a use after free: run them under the sanitize preset.
#include "Probe.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace engine;
using namespace coretest;

namespace {

// Builds small trees of probes that write each lifecycle call to a journal, destroys parts of them
// and compares the lines with the expected order. Hooks let a probe act from inside its own
// notification, which is how destruction gets re-entered here. Ref handles show whether an object
// is still alive without keeping it so. Most tests empty the journal with take() after the setup,
// so only the calls under test are compared. The journal must outlive the world that writes to it.
class Destroy : public testing::Test {
protected:
    Journal journal; // first: the world still writes to it while it shuts down
    World world;
};

TEST_F(Destroy, DeferredDestroyKeepsTheObjectReadableUntilTheFrameEnds) {
    Probe& killer = addProbe(world, journal, "k");
    Probe& victim = addProbe(world, journal, "v");
    const Ref<SceneObject> victimObject(&victim.sceneObject());
    bool aliveAfterDestroy = false;
    // The killer updates before the victim, so the request comes in the middle of the frame. The
    // victim still gets its own update and late update, and its disable and destroy follow once
    // the frame's late updates are done.
    killer.on(Hook::Update, [&](Probe&) {
        world.destroy(victim.sceneObject());
        world.destroy(victim.sceneObject()); // twice is once
        aliveAfterDestroy = victimObject && victim.isAlive() && victim.name() == "v";
    });
    journal.take();
    world.step(0.1f);
    EXPECT_TRUE(aliveAfterDestroy);
    EXPECT_EQ(journal.take(), (Lines{"k:start", "v:start", "k:update", "v:update", "k:late",
                                     "v:late", "v:disable", "v:destroy"}));
    EXPECT_FALSE(victimObject);
    // An emptied handle still knows that it once pointed at something, which tells a destroyed
    // object from a handle never set.
    EXPECT_TRUE(victimObject.wasSet());
    EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(Destroy, DestroyImmediateTakesTheSubtreeAtOnce) {
    Probe& parent = addProbe(world, journal, "p");
    Probe& child = addProbe(world, journal, "c", &parent.transform());
    addProbe(world, journal, "g", &child.transform());
    Probe& other = addProbe(world, journal, "o");
    const Ref<Probe> childRef(&child);
    journal.take();

    world.destroyImmediate(parent.sceneObject());
    // The subtree is disabled completely before the first destroy, parents before children in both
    // passes, so an onDestroy sees no part of the tree still enabled.
    EXPECT_EQ(journal.take(), (Lines{"p:disable", "c:disable", "g:disable", "p:destroy",
                                     "c:destroy", "g:destroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_EQ(world.activeScene().roots().size(), 1u);
    world.step(0.1f);
    // The survivor was added before the destruction and never stepped, so its start comes only
    // now.
    EXPECT_EQ(journal.take(), (Lines{"o:start", "o:update", "o:late"}));
    (void)other;
}

TEST_F(Destroy, DestroyingAComponentLeavesItsObject) {
    Probe& a = addProbe(world, journal, "a");
    Probe& b = a.sceneObject().addComponent<Probe>(journal, "b");
    const Ref<Probe> bRef(&b);
    journal.take();
    world.destroy(b);
    EXPECT_EQ(a.sceneObject().getComponents<Probe>().size(), 2u) << "until the frame ends";
    world.step(0.1f);
    // A component waiting to be destroyed takes full part in the frame, including its first start.
    EXPECT_EQ(journal.take(), (Lines{"a:start", "b:start", "a:update", "b:update", "a:late",
                                     "b:late", "b:disable", "b:destroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(a.sceneObject().getComponent<Probe>(), &a);
    EXPECT_EQ(a.sceneObject().componentCount(), 2u);
}

// What an onDisable or onDestroy does while its object goes.
struct ReentryCase {
    // One row of the re-entry table: the hook on the middle object runs the action while that
    // object, or the root above it, is being destroyed.
    const char* name;
    Hook hook;
    // Acts on the tree root <- middle <- leaf (the hook runs on the middle's probe).
    std::function<void(World&, SceneObject& root, SceneObject& middle, SceneObject& leaf,
                       SceneObject& bystander)>
        action;
    bool destroyRoot; // else the middle object is destroyed
};

TEST_F(Destroy, NotificationsThatDestroyMoreAreSafe) {
    using O = SceneObject;
    // Unnamed parameters are the objects a case does not touch. The same name may appear twice
    // with different hooks, since disabling and destroying are separate passes and can be
    // interrupted separately.
    const ReentryCase cases[] = {
        {"same object again", Hook::Destroy,
         [](World& w, O&, O& m, O&, O&) {
             w.destroyImmediate(m);
             w.destroy(m);
         },
         false},
        {"own component", Hook::Disable,
         [](World& w, O&, O& m, O&, O&) { w.destroyImmediate(*m.components().front()); }, false},
        {"a child", Hook::Destroy, [](World& w, O&, O&, O& l, O&) { w.destroyImmediate(l); },
         false},
        {"the parent", Hook::Disable, [](World& w, O& r, O&, O&, O&) { w.destroyImmediate(r); },
         false},
        {"the parent", Hook::Destroy, [](World& w, O& r, O&, O&, O&) { w.destroyImmediate(r); },
         false},
        {"an unrelated object", Hook::Destroy,
         [](World& w, O&, O&, O&, O& b) { w.destroyImmediate(b); }, true},
        {"deferred unrelated", Hook::Destroy, [](World& w, O&, O&, O&, O& b) { w.destroy(b); },
         true},
        {"adds a component", Hook::Disable,
         [](World&, O&, O& m, O&, O&) {
             // Static, so it outlives each case's world, and separate from the case's journal, so
             // the late probe adds no lines to the ones counted below.
             static Journal sink;
             m.addComponent<Probe>(sink, "late");
         },
         true},
        {"adds a child", Hook::Destroy,
         [](World& w, O&, O& m, O&, O&) { w.createObject("late", m.transform()); }, true},
    };
    for (const ReentryCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + hookName(c.hook));
        CapturingLogSink logSink;
        Journal j; // outlives the world, whose shutdown still writes to it
        World w;
        Probe& root = addProbe(w, j, "r");
        Probe& middle = addProbe(w, j, "m", &root.transform());
        Probe& leaf = addProbe(w, j, "l", &middle.transform());
        Probe& bystander = addProbe(w, j, "b");
        const Ref<SceneObject> refs[] = {&root.sceneObject(), &middle.sceneObject(),
                                         &leaf.sceneObject(), &bystander.sceneObject()};
        middle.on(c.hook, [&](Probe&) {
            // The hook removes itself first, so a nested notification caused by the action cannot
            // run the action again.
            middle.on(c.hook, nullptr);
            c.action(w, root.sceneObject(), middle.sceneObject(), leaf.sceneObject(),
                     bystander.sceneObject());
        });
        j.take();
        if (c.destroyRoot) {
            w.destroy(root.sceneObject());
        } else {
            w.destroy(middle.sceneObject());
        }
        // destroy() only queues the object; its notifications, and with them the action, run when
        // this frame ends.
        w.step(0.1f);
        const Lines lines = j.take();
        // The rule holds for all four objects whatever the action did: either one disable followed
        // by one destroy, or no destroy. Two destroy lines land in the else branch and fail there.
        for (const char* label : {"r", "m", "l", "b"}) {
            const auto countOf = [&](const std::string& line) {
                return std::count(lines.begin(), lines.end(), line);
            };
            const std::string prefix = std::string(label) + ":";
            if (countOf(prefix + "destroy") == 1) {
                EXPECT_EQ(countOf(prefix + "disable"), 1) << label;
                EXPECT_LT(std::find(lines.begin(), lines.end(), prefix + "disable"),
                          std::find(lines.begin(), lines.end(), prefix + "destroy"))
                    << label;
            } else {
                EXPECT_EQ(countOf(prefix + "destroy"), 0) << label << " destroyed twice";
            }
        }
        // The middle object goes in each case, directly or with the root, and takes the leaf
        // along. The root and the bystander depend on the case.
        EXPECT_FALSE(refs[1]) << "the middle object is gone";
        EXPECT_FALSE(refs[2]) << "and so is its child";
        // Nothing that was destroyed is still listed.
        for (const Ref<SceneObject>& ref : refs) {
            if (!ref) {
                continue;
            }
            EXPECT_FALSE(ref->isDestroying());
        }
        EXPECT_EQ(logSink.count(LogLevel::Error), 0) << logSink.dump();
        // One more frame runs over whatever the action left in the world's lists.
        w.step(0.1f);
    }
}

TEST_F(Destroy, DestroyingOtherComponentsDuringUpdateIsSafe) {
    // a destroys b (after it in the list) and c destroys itself, both at once.
    Probe& a = addProbe(world, journal, "a");
    Probe& b = addProbe(world, journal, "b");
    Probe& c = addProbe(world, journal, "c");
    addProbe(world, journal, "d");
    // This first frame uses up the start calls, so the next journal holds only updates and
    // destruction.
    world.step(0.1f);
    journal.take();
    a.on(Hook::Update, [&](Probe&) { world.destroyImmediate(b.sceneObject()); });
    c.on(Hook::Update, [&](Probe& self) { world.destroyImmediate(self); });
    world.step(0.1f);
    // b is gone before its turn and gets no update. c has its update line before its hook destroys
    // it, and gets no late update. d follows the removed entries and must not be skipped while the
    // list is walked.
    EXPECT_EQ(journal.take(), (Lines{"a:update", "b:disable", "b:destroy", "c:update", "c:disable",
                                     "c:destroy", "d:update", "a:late", "d:late"}));
}

TEST_F(Destroy, HookThatDestroysItselfAndThenThrowsIsLogged) {
    CapturingLogSink logSink;
    Probe& a = addProbe(world, journal, "a");
    a.on(Hook::Update, [&](Probe& self) {
        // The hook's own object is gone from here on, and the exception then leaves a call made on
        // it. The world has to catch and log it without touching the probe.
        world.destroyImmediate(self.sceneObject());
        throw std::runtime_error("after the end");
    });
    world.step(0.1f);
    EXPECT_EQ(logSink.count(LogLevel::Error, "after the end"), 1) << logSink.dump();
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Destroy, ComponentsAddedToADyingObjectGetNoLifecycleAndAreFreed) {
    Probe& a = addProbe(world, journal, "a");
    bool lateFreed = false;
    a.on(Hook::Destroy, [&](Probe& self) {
        Probe& late = self.sceneObject().addComponent<Probe>(journal, "late");
        // The journal shows only notifications; this callback shows that the memory itself is
        // released, which must have happened when destroyImmediate returns.
        late.onFreed = [&] {
            lateFreed = true;
        };
    });
    journal.take();
    world.destroyImmediate(a.sceneObject());
    EXPECT_EQ(journal.take(), (Lines{"a:disable", "a:destroy"}));
    EXPECT_TRUE(lateFreed);
}

TEST_F(Destroy, ReparentingIntoOrOutOfADyingTreeIsRefused) {
    CapturingLogSink logSink;
    Probe& dying = addProbe(world, journal, "d");
    Probe& child = addProbe(world, journal, "c", &dying.transform());
    Probe& outsider = addProbe(world, journal, "o");
    // Both start as true, so the test also fails if the hook does not run.
    bool movedIn = true;
    bool movedOut = true;
    dying.on(Hook::Destroy, [&](Probe&) {
        movedIn = outsider.transform().setParent(&dying.transform());
        // A child cannot escape by leaving the tree: the move is refused and it is destroyed with
        // its parent. The outsider stays where it was and survives.
        movedOut = child.transform().setParent(nullptr);
    });
    const Ref<Probe> outsiderRef(&outsider);
    const Ref<Probe> childRef(&child);
    world.destroyImmediate(dying.sceneObject());
    EXPECT_FALSE(movedIn);
    EXPECT_FALSE(movedOut);
    EXPECT_TRUE(outsiderRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.objectCount(), 1u);
    // One warning for each refused move.
    EXPECT_EQ(logSink.count(LogLevel::Warning, "destroyed"), 2) << logSink.dump();
}

TEST_F(Destroy, UnloadingASceneDestroysItsObjects) {
    Scene& level = world.createScene("Level");
    SceneObject& object = world.createObject("a", &level);
    Probe& a = object.addComponent<Probe>(journal, "a");
    world.createObject("b", &level).addComponent<Probe>(journal, "b");
    addProbe(world, journal, "stays");
    // Asking again from inside, or shutting the world down later, must not free it twice.
    a.on(Hook::Destroy, [&](Probe&) { world.unloadScene(level); });
    journal.take();
    world.unloadScene(level);
    // The whole scene is disabled before anything in it is destroyed, as for a subtree.
    EXPECT_EQ(journal.take(), (Lines{"a:disable", "b:disable", "a:destroy", "b:destroy"}));
    EXPECT_EQ(world.findScene("Level"), nullptr);
    EXPECT_EQ(world.objectCount(), 1u);
}

// The world lives in an inner block, so its destructor runs before the checks. The journal and the
// flag are declared outside because shutdown still writes to both.
TEST(DestroyWorld, ShutdownSendsQuitThenDestroysThePersistentSceneLast) {
    Journal journal;
    bool routineFreed = false;
    {
        World world;
        Probe& keeper = addProbe(world, journal, "p");
        world.dontDestroyOnLoad(keeper.sceneObject());
        Probe& a = addProbe(world, journal, "a");
        addProbe(world, journal, "c", &a.transform());
        SceneObject& inactive = world.createObject("i");
        inactive.setActive(false);
        // An object that was never active gets neither quit, disable nor destroy, so no line with
        // "i" may appear.
        inactive.addComponent<Probe>(journal, "i");
        // onQuit starts nothing that survives: pending routines are freed too.
        struct Flag {
            bool& flag;
            // Runs when the coroutine's frame is destroyed, whether the routine ended or was
            // dropped while waiting.
            ~Flag() { flag = true; }
        };
        // The flag is passed as a parameter and not captured: a coroutine keeps its parameters in
        // its frame, while captures live in the lambda object, a temporary that is gone after this
        // statement.
        a.startRoutine([](bool& freed) -> Routine<> {
            Flag flag{freed};
            co_await waitFrames(1000);
        }(routineFreed));
        // One frame is far short of the 1000 waited for, so the routine is still pending when the
        // world goes.
        world.step(0.1f);
        journal.take();
    }
    // Quit reaches every active probe before the first disable. The ordinary scene is then taken
    // down completely, and the persistent one, where p was moved, follows.
    EXPECT_EQ(journal.take(), (Lines{"p:quit", "a:quit", "c:quit", "a:disable", "c:disable",
                                     "a:destroy", "c:destroy", "p:disable", "p:destroy"}));
    EXPECT_TRUE(routineFreed);
}

} // namespace
