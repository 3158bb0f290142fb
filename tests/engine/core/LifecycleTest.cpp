// Order and timing of the component notifications the world sends.
#include "Probe.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace engine;
using namespace coretest;

namespace {

// Pins down which component hook runs when, by comparing whole journals of the lines that probes
// write. A test builds objects in the fixture's world, triggers a change or steps a frame, and
// then takes the journal, which also empties it for the next comparison. Activity changes show up
// at once, while start, update and late update wait for a step. Since a comparison covers all
// lines since the last take, it also proves that no further hook ran.
class Lifecycle : public testing::Test {
protected:
    Journal journal; // first: the world still writes to it while it shuts down
    World world;
};

TEST_F(Lifecycle, RunsHooksInOrderAndDestroysAtTheEndOfTheFrame) {
    Probe& probe = addProbe(world, journal, "a");
    EXPECT_EQ(journal.take(), (Lines{"a:create", "a:enable"})) << "at once on addComponent";
    world.step(0.1f);
    // Start belongs to the first frame and not to addComponent; the second step below no longer
    // has it.
    EXPECT_EQ(journal.take(), (Lines{"a:start", "a:update", "a:late"}));
    world.step(0.1f);
    EXPECT_EQ(journal.take(), (Lines{"a:update", "a:late"}));

    // Taken while the probe lives, so that the check after the step can show the reference turning
    // false without touching the destroyed component.
    const Ref<Probe> ref(&probe);
    world.destroy(probe.sceneObject());
    EXPECT_TRUE(probe.sceneObject().isAlive()) << "destroy waits for the end of the frame";
    EXPECT_TRUE(journal.take().empty());
    world.step(0.1f);
    // The object still gets its full last frame; disable and destroy follow after late update.
    EXPECT_EQ(journal.take(), (Lines{"a:update", "a:late", "a:disable", "a:destroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Lifecycle, InactiveObjectIsCreatedWhenFirstActivated) {
    SceneObject& object = world.createObject("a");
    // Must come before addComponent: on an active object the create and enable hooks would run
    // right there.
    object.setActive(false);
    Probe& probe = object.addComponent<Probe>(journal, "a");
    world.step(0.1f);
    EXPECT_TRUE(journal.take().empty());
    EXPECT_FALSE(probe.hasStarted());

    object.setActive(true);
    EXPECT_EQ(journal.take(), (Lines{"a:create", "a:enable"}));
    world.step(0.1f);
    EXPECT_EQ(journal.take(), (Lines{"a:start", "a:update", "a:late"}));
}

TEST_F(Lifecycle, ChildOfInactiveParentWaitsForTheParent) {
    SceneObject& parent = world.createObject("p");
    parent.setActive(false);
    // The child's own flag is on; only the parent holds it back.
    addProbe(world, journal, "c", &parent.transform());
    EXPECT_TRUE(journal.take().empty());
    parent.setActive(true);
    EXPECT_EQ(journal.take(), (Lines{"c:create", "c:enable"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesAndReactivatingEnablesTheSubtree) {
    Probe& parent = addProbe(world, journal, "p");
    Probe& child = addProbe(world, journal, "c", &parent.transform());
    addProbe(world, journal, "g", &child.transform());
    // Gets the start hooks out of the way, so that a second start after reactivation would stand
    // out below.
    world.step(0.1f);
    journal.take();

    parent.sceneObject().setActive(false);
    EXPECT_EQ(journal.take(), (Lines{"p:disable", "c:disable", "g:disable"}));
    EXPECT_FALSE(child.sceneObject().activeInHierarchy());
    // Only the parent's flag was changed. The child keeps its own, which is how it comes back with
    // the parent.
    EXPECT_TRUE(child.sceneObject().activeSelf());
    world.step(0.1f);
    EXPECT_TRUE(journal.take().empty()) << "no frame calls while inactive";

    parent.sceneObject().setActive(true);
    EXPECT_EQ(journal.take(), (Lines{"p:enable", "c:enable", "g:enable"}));
    world.step(0.1f);
    // Each phase goes over all probes before the next begins: three updates, then three late
    // updates.
    EXPECT_EQ(journal.take(),
              (Lines{"p:update", "c:update", "g:update", "p:late", "c:late", "g:late"}))
        << "neither created nor started twice";
}

TEST_F(Lifecycle, HooksSeeTheWholeSubtreeInItsNewState) {
    Probe& parent = addProbe(world, journal, "p");
    Probe& child = addProbe(world, journal, "c", &parent.transform());
    std::vector<bool> childActiveSeen;
    // The parent's hook runs before the child's own, yet it must already see the child in its new
    // state, on the way down as on the way up.
    parent.on(Hook::Enable,
              [&](Probe&) { childActiveSeen.push_back(child.sceneObject().activeInHierarchy()); });
    parent.on(Hook::Disable,
              [&](Probe&) { childActiveSeen.push_back(child.sceneObject().activeInHierarchy()); });
    parent.sceneObject().setActive(false);
    parent.sceneObject().setActive(true);
    EXPECT_EQ(childActiveSeen, (std::vector<bool>{false, true}));
    parent.on(Hook::Disable, nullptr); // the world outlives childActiveSeen
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameCallsAndStartsWhenFirstEnabled) {
    SceneObject& object = world.createObject("a");
    Probe& probe = object.addComponent<Probe>(journal, "a");
    probe.setEnabled(false);
    // An enabled component on an active object gets create and enable at once, so switching it off
    // afterwards adds a disable.
    EXPECT_EQ(journal.take(), (Lines{"a:create", "a:enable", "a:disable"}));
    world.step(0.1f);
    EXPECT_TRUE(journal.take().empty());
    probe.setEnabled(true);
    world.step(0.1f);
    // Enable is written by setEnabled itself, start only by the step, ahead of the first update.
    EXPECT_EQ(journal.take(), (Lines{"a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(Lifecycle, OnCreateThatDeactivatesItsObjectPreventsOnEnable) {
    SceneObject& object = world.createObject("a");
    object.setActive(false);
    Probe& probe = object.addComponent<Probe>(journal, "a");
    // Runs between create and enable. As the probe never got its enable, no disable may follow
    // either.
    probe.on(Hook::Create, [](Probe& self) { self.sceneObject().setActive(false); });
    object.setActive(true);
    EXPECT_EQ(journal.take(), (Lines{"a:create"}));
    EXPECT_FALSE(probe.isActiveAndEnabled());
    world.step(0.1f);
    EXPECT_TRUE(journal.take().empty());
}

TEST_F(Lifecycle, AddedDuringStartStartsThisFrameAddedDuringUpdateNextFrame) {
    struct Case {
        Hook addedIn;
        Lines frame1;
        Lines frame2;
    };
    const Case cases[] = {
        {Hook::Start,
         {"a:start", "n:create", "n:enable", "n:start", "a:update", "n:update", "a:late", "n:late"},
         {"a:update", "n:update", "a:late", "n:late"}},
        {Hook::Update,
         {"a:start", "a:update", "n:create", "n:enable", "a:late"},
         {"n:start", "a:update", "n:update", "a:late", "n:late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hookName(c.addedIn));
        Journal j; // outlives the world, whose shutdown still writes to it
        World w;
        Probe& a = addProbe(w, j, "a");
        // The probe n is added while a phase is under way. Added in start, n still starts before
        // a's first update and takes part in the whole frame. Added in update, n gets neither
        // update nor late update in that frame, and its start opens the next one.
        a.on(c.addedIn, [&](Probe& self) {
            // Clears the action so that only one n is added. Probe runs a copy of the action, so
            // replacing it from inside does not destroy the code being run.
            self.on(c.addedIn, nullptr);
            self.sceneObject().addComponent<Probe>(j, "n");
        });
        // Drops a's create and enable lines, which the expected frames leave out.
        j.take();
        w.step(0.1f);
        EXPECT_EQ(j.take(), c.frame1);
        w.step(0.1f);
        EXPECT_EQ(j.take(), c.frame2);
    }
}

TEST_F(Lifecycle, BuildScopeDelaysCreateUntilEveryFieldIsSet) {
    std::vector<int> valuesSeen;
    {
        World::BuildScope outer(world);
        SceneObject& root = world.createObject("root");
        Probe& a = root.addComponent<Probe>(journal, "a");
        // Records the value seen at creation: 7 if creation waited for the assignment at the end
        // of the scope, 0 if it did not.
        a.on(Hook::Create, [&](Probe& self) { valuesSeen.push_back(self.value); });
        {
            World::BuildScope inner(world);
            SceneObject& child = world.createObject("child", root.transform());
            child.addComponent<Probe>(journal, "c");
            SceneObject& hidden = world.createObject("hidden", root.transform());
            hidden.addComponent<Probe>(journal, "h");
            // Inactive by the time the outer scope ends, so it is not created then and h writes no
            // line.
            hidden.setActive(false);
            EXPECT_FALSE(hidden.activeInHierarchy()) << "activity is current inside a scope";
            SceneObject& gone = world.createObject("gone");
            gone.addComponent<Probe>(journal, "g");
            // Destroyed before it was ever created: g leaves no line at all, not even a destroy.
            world.destroyImmediate(gone);
        }
        EXPECT_TRUE(journal.lines.empty()) << "the inner scope does not end the outer one";
        a.value = 7;
    }
    // The outer scope has ended here. Parent comes before child, and each object is enabled before
    // the next one is created.
    EXPECT_EQ(journal.take(), (Lines{"a:create", "a:enable", "c:create", "c:enable"}));
    EXPECT_EQ(valuesSeen, (std::vector<int>{7}));
    world.step(0.1f);
    EXPECT_EQ(journal.take(),
              (Lines{"a:start", "c:start", "a:update", "c:update", "a:late", "c:late"}));
}

TEST_F(Lifecycle, ApplicationNotificationsReachActiveEnabledComponents) {
    addProbe(world, journal, "a");
    Probe& disabled = addProbe(world, journal, "d");
    disabled.setEnabled(false);
    Probe& inactive = addProbe(world, journal, "i");
    inactive.sceneObject().setActive(false);
    // Leaves out the disable lines of the two probes just switched off.
    journal.take();

    world.notifyPause(true);
    world.notifyFocus(false);
    world.quit();
    // The second call must not notify again; the journal holds a single quit line.
    world.quit();
    EXPECT_EQ(journal.take(), (Lines{"a:pause=1", "a:focus=0", "a:quit"}));
    EXPECT_TRUE(world.isQuitting());
}

TEST_F(Lifecycle, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    CapturingLogSink logSink;
    Probe& a = addProbe(world, journal, "a");
    addProbe(world, journal, "b");
    a.on(Hook::Update, [](Probe&) { throw std::runtime_error("boom"); });
    // An int is not a std::exception, so a handler for that type alone would let it through.
    a.on(Hook::Start, [](Probe&) { throw 42; });
    journal.take();
    world.step(0.1f);
    // A probe writes its line before it runs the action, so the throwing hooks are listed too. The
    // point is that b's hooks and a's own late update still follow.
    EXPECT_EQ(journal.take(),
              (Lines{"a:start", "b:start", "a:update", "b:update", "a:late", "b:late"}));
    EXPECT_EQ(logSink.count(LogLevel::Error, "onUpdate"), 1) << logSink.dump();
    EXPECT_TRUE(logSink.contains(LogLevel::Error, "boom"));
    EXPECT_EQ(logSink.count(LogLevel::Error, "onStart"), 1) << logSink.dump();
    // Start comes before update, so the first entry is the one from onStart. It carries the id of
    // the component, not of its object.
    EXPECT_EQ(logSink.entries().front().contextInstanceId, a.instanceId());
}

} // namespace
