// The component registry: lookups, harmless repeated registration, refused conflicts.

#include "SceneTestSupport.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scenetest;

namespace {

// Both components sit on a live object, but only Lamp is known to the registry.
TEST(ComponentRegistry, FindsTypesByNameTypeAndInstance) {
    auto registry = makeRegistry();
    World world;
    SceneObject& object = world.createObject("o");
    Lamp& lamp = object.addComponent<Lamp>();
    Unregistered& other = object.addComponent<Unregistered>();
    const ComponentType* type = registry->find("Lamp");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(registry->find<Lamp>(), type);
    EXPECT_EQ(registry->find(lamp), type);
    // An unregistered type is an ordinary outcome here: the lookup by instance gives null.
    EXPECT_EQ(registry->find(other), nullptr);
    EXPECT_EQ(registry->find("Nothing"), nullptr);
    // The temporary returned by create() owns the new component only until the end of this
    // statement, so the cast pointer may be compared with null but not kept.
    EXPECT_NE(dynamic_cast<Lamp*>(type->create().get()), nullptr);
    // Methods can be looked up on a scene object as well as on a component.
    EXPECT_NE(registry->findMethod(object, "SetActive"), nullptr);
    Recorder& recorder = object.addComponent<Recorder>();
    EXPECT_NE(registry->findMethod(recorder, "Ping"), nullptr);
    // Ping is found on a Recorder only, so a Lamp on the same object must not answer for it.
    EXPECT_EQ(registry->findMethod(lamp, "Ping"), nullptr);
}

TEST(ComponentRegistry, RepeatedRegistrationIsHarmlessAndConflictsAreRefused) {
    CapturingLogSink log;
    auto registry = makeRegistry();
    // Counted before the second registration, so that a field list that had grown would show.
    const std::size_t fields = registry->find<Lamp>()->fieldNames().size();
    registerTestComponents(*registry);
    EXPECT_EQ(registry->find<Lamp>()->fieldNames().size(), fields);
    EXPECT_EQ(registry->types().size(), 2u);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();

    // Each call breaks one side of the one-to-one mapping between names and types: the first
    // reuses a taken name for a new type, the second gives a known type another name. That makes
    // one error each.
    registry->add<Unregistered>("Lamp");
    registry->add<Lamp>("OtherLamp");
    EXPECT_EQ(log.count(LogLevel::Error), 2) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "The name 'Lamp' is already registered"))
        << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "'OtherLamp' is already registered as 'Lamp'"));
    // A refused add leaves nothing behind, neither the new name nor the new type.
    EXPECT_EQ(registry->find("OtherLamp"), nullptr);
    EXPECT_EQ(registry->find<Unregistered>(), nullptr);
    EXPECT_EQ(registry->find<Lamp>()->fieldNames().size(), fields);
}

} // namespace
