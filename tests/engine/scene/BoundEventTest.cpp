// Editor-bound events: stored calls in order before run-time listeners, constant and dynamic
// arguments, and forgiving binding.

#include "SceneTestSupport.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scenetest;

namespace {

// Destroys its own object when called; for calls that pull the event's owner away.
class Destroyer : public Component {
public:
    void DestroyNow() { world().destroyImmediate(sceneObject()); }
};

struct EventFixture {
    std::unique_ptr<ComponentRegistry> registry = makeRegistry();
    World world;
    std::vector<std::string> journal;
    EventFixture() {
        registry->add<Destroyer>("Destroyer").method("DestroyNow", &Destroyer::DestroyNow);
        g_journal = &journal;
    }
    ~EventFixture() { g_journal = nullptr; }
    SceneReadResult read(const char* text) {
        return readSceneText(world, world.activeScene(), text, "events.scene.json", *registry);
    }
    Recorder& recorder(const SceneReadResult& result, std::size_t index) {
        return *result.roots.at(index)->getComponent<Recorder>();
    }
};

TEST(BoundEvent, StoredCallsRunInOrderBeforeListenersWithTheirArguments) {
    EventFixture f;
    SceneReadResult result = f.read(R"({"objects": [
        {"name": "caller", "components": [{"type": "Recorder", "fields": {"label": "caller",
            "onPing": [
                {"target": {"ref": "b"}, "method": "Note", "argument": "first"},
                {"target": {"ref": "a"}, "method": "Ping"},
                {"target": {"ref": "b"}, "method": "Count", "argument": 3},
                {"target": {"ref": "a"}, "method": "Flag", "argument": false},
                {"target": {"ref": "a"}, "method": "Value", "argument": 2},
                {"target": {"ref": "a"}, "method": "Point", "argument": {"ref": "b"}},
                {"target": {"ref": "a"}, "method": "Point", "argument": null}],
            "onValue": [
                {"target": {"ref": "a"}, "method": "Value"},
                {"target": {"ref": "b"}, "method": "Value", "argument": 9.5},
                {"target": {"ref": "b"}, "method": "Ping"}]}}]},
        {"name": "a", "components": [{"type": "Recorder", "id": "a", "fields": {"label": "a"}}]},
        {"name": "b", "components": [{"type": "Recorder", "id": "b", "fields": {"label": "b"}}]}]})");
    ASSERT_TRUE(result.ok());
    Recorder& caller = f.recorder(result, 0);
    caller.onPing.addListener([] { note("listener"); });
    caller.onValue.addListener(
        [](float v) { note("listener:" + std::to_string(static_cast<int>(v))); });
    f.journal.clear();
    caller.onPing.invoke();
    caller.onValue(7.0f);
    EXPECT_EQ(f.journal,
              (std::vector<std::string>{"b:note:first", "a:ping", "b:count:3", "a:flag:false",
                                        "a:value:2", "a:point:b", "a:point:null", "listener",
                                        // dynamic call passes the event's argument, constants stay
                                        "a:value:7", "b:value:9", "b:ping", "listener:7"}));
}

TEST(BoundEvent, BadCallsAreLoggedOnceAndSkipped) {
    CapturingLogSink log;
    EventFixture f;
    SceneReadResult result = f.read(R"({"objects": [
        {"name": "caller", "components": [{"type": "Recorder", "fields": {"label": "caller",
            "onPing": [
                {"target": {"ref": "a"}, "method": "Ping"},
                {"target": {"ref": "a"}, "method": "Vanish"},
                {"target": {"ref": "ghost"}, "method": "Ping"},
                {"target": {"ref": "a"}, "method": "Count", "argument": "three"},
                {"target": {"ref": "a"}, "method": "Count"},
                {"target": {"ref": "a"}, "method": "Ping", "argument": 1},
                {"target": null, "method": "Ping"},
                {"target": {"ref": "a"}, "method": "Note", "argument": "last"}]}}]},
        {"name": "a", "components": [{"type": "Recorder", "id": "a", "fields": {"label": "a"}}]}]})");
    const char* expected[] = {
        "events.scene.json: objects[0].components[0].fields.onPing[1].method: no method 'Vanish' "
        "on Recorder 'a'",
        "events.scene.json: objects[0].components[0].fields.onPing[2].target: dangling reference "
        "id 'ghost'",
        "events.scene.json: objects[0].components[0].fields.onPing[3].argument: expected a whole "
        "number",
        "events.scene.json: objects[0].components[0].fields.onPing[4].method: method 'Count' "
        "needs a whole number argument",
        "onPing[5].argument: method 'Ping' takes no constant argument",
        "onPing[6].target: the call has no target",
    };
    EXPECT_EQ(log.count(LogLevel::Error), static_cast<int>(std::size(expected))) << log.dump();
    for (const char* line : expected) {
        EXPECT_TRUE(log.contains(LogLevel::Error, line)) << line << "\n" << log.dump();
    }
    Recorder& caller = f.recorder(result, 0);
    EXPECT_EQ(caller.onPing.persistentCalls().size(), 2u);
    f.journal.clear();
    log.clear();
    caller.onPing.invoke();
    caller.onPing.invoke();
    EXPECT_EQ(f.journal,
              (std::vector<std::string>{"a:ping", "a:note:last", "a:ping", "a:note:last"}));
    EXPECT_EQ(log.count(LogLevel::Error), 0) << "skipped calls are logged once, at load";
}

TEST(BoundEvent, BindingFromCodeReportsTheCause) {
    EventFixture f;
    SceneObject& object = f.world.createObject("o");
    Recorder& target = object.addComponent<Recorder>();
    BoundEvent<float> event;
    std::string error;
    EXPECT_FALSE(event.addPersistentCall(target, "Missing", {}, f.registry.get(), &error));
    EXPECT_EQ(error, "no method 'Missing' on Recorder 'o'");
    EXPECT_FALSE(event.addPersistentCall(target, "Flag", 1, f.registry.get(), &error));
    EXPECT_EQ(error, "method 'Flag' takes a bool, not a whole number");
    EXPECT_FALSE(event.addPersistentCall(target, "Note", {}, f.registry.get(), &error));
    EXPECT_EQ(error, "method 'Note' needs a string argument");
    EXPECT_TRUE(event.addPersistentCall(target, "Value", {}, f.registry.get(), &error));
    EXPECT_TRUE(event.persistentCalls().calls().back().dynamic);
    EXPECT_TRUE(event.addPersistentCall(target, "Value", 4, f.registry.get(), &error));
    EXPECT_FALSE(event.persistentCalls().calls().back().dynamic);
    EXPECT_TRUE(event.addPersistentCall(object, "SetActive", false, f.registry.get(), &error));
    EXPECT_EQ(event.persistentCalls().size(), 3u);
    target.label = "t";
    f.journal.clear();
    event.invoke(1.0f);
    EXPECT_EQ(f.journal, (std::vector<std::string>{"t:value:1", "t:value:4", "t:disable"}));
    EXPECT_FALSE(object.activeSelf());
}

TEST(BoundEvent, DestroyedTargetsAreSkippedAndADestroyedOwnerEndsTheInvoke) {
    EventFixture f;
    SceneObject& gone = f.world.createObject("gone");
    Recorder& goneRecorder = gone.addComponent<Recorder>();
    goneRecorder.label = "gone";
    SceneObject& stays = f.world.createObject("stays");
    Recorder& staysRecorder = stays.addComponent<Recorder>();
    staysRecorder.label = "stays";
    SceneObject& owner = f.world.createObject("owner");
    Recorder& ownerRecorder = owner.addComponent<Recorder>();
    Destroyer& destroyer = owner.addComponent<Destroyer>();

    ASSERT_TRUE(ownerRecorder.onPing.addPersistentCall(goneRecorder, "Ping", {}, f.registry.get()));
    ASSERT_TRUE(
        ownerRecorder.onPing.addPersistentCall(staysRecorder, "Ping", {}, f.registry.get()));
    f.world.destroyImmediate(gone);
    f.journal.clear();
    ownerRecorder.onPing.invoke();
    EXPECT_EQ(f.journal, (std::vector<std::string>{"stays:ping"}));

    // A call destroys the event's own object: the rest of the invoke stops quietly.
    ownerRecorder.onPing.persistentCalls().clear();
    ASSERT_TRUE(
        ownerRecorder.onPing.addPersistentCall(destroyer, "DestroyNow", {}, f.registry.get()));
    ASSERT_TRUE(
        ownerRecorder.onPing.addPersistentCall(staysRecorder, "Ping", {}, f.registry.get()));
    ownerRecorder.onPing.addListener([] { note("listener"); });
    f.journal.clear();
    ownerRecorder.onPing.invoke();
    EXPECT_EQ(f.journal, (std::vector<std::string>{"r:disable", "r:destroy"}));
}

TEST(BoundEvent, CopiesKeepStoredCallsButNotListeners) {
    EventFixture f;
    Recorder& target = f.world.createObject("o").addComponent<Recorder>();
    BoundEvent<> event;
    ASSERT_TRUE(event.addPersistentCall(target, "Ping", {}, f.registry.get()));
    event.addListener([] { note("listener"); });
    BoundEvent<> copy(event);
    f.journal.clear();
    copy.invoke();
    EXPECT_EQ(f.journal, (std::vector<std::string>{"r:ping"}));
    copy.persistentCalls().clear();
    EXPECT_EQ(event.persistentCalls().size(), 1u);
}

} // namespace
