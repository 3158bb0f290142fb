#include "BUtilities/Singleton.h"

#include "BUtilities/SingletonComponentNullableInconstant.h"
#include "BUtilities/SingletonComponentNullablePersistent.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace Brenvik::BUtilities;

using Brenvik::BUtilities::SingletonComponentNullableInconstant;
using Brenvik::BUtilities::SingletonComponentNullablePersistent;
using engine::LogLevel;

namespace {

// Each test uses its own types: the singleton statics live for the whole process.
struct CreatedManager : Singleton<CreatedManager> {};
struct FoundManager : Singleton<FoundManager> {};
struct DuplicateManager : Singleton<DuplicateManager> {};
struct ChildPersistent : SingletonComponentNullablePersistent<ChildPersistent> {};
struct AbsentPersistent : SingletonComponentNullablePersistent<AbsentPersistent> {};
struct SceneInput : SingletonComponentNullableInconstant<SceneInput> {};

TEST(Singleton, CreatesOneSurvivingInstanceAndRefusesAfterShutdown) {
    engine::CapturingLogSink log;
    {
        engine::World world;
        CreatedManager* first = CreatedManager::Instance();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->sceneObject().name(),
                  "(singleton) " + engine::dottedTypeName<CreatedManager>());
        EXPECT_EQ(first->sceneObject().scene(), &world.persistentScene());
        EXPECT_EQ(log.count(LogLevel::Info, "[Singleton] An instance of "), 1);

        EXPECT_EQ(CreatedManager::Instance(), first);
        EXPECT_EQ(log.count(LogLevel::Info, "[Singleton] An instance of "), 1)
            << "created only once";
        EXPECT_EQ(world.count<CreatedManager>(), 1u);
    } // shutdown destroys the instance

    engine::World next;
    EXPECT_EQ(CreatedManager::Instance(), nullptr);
    EXPECT_EQ(
        log.count(LogLevel::Warning, "already destroyed on application quit. Won't create again"),
        1);
    EXPECT_EQ(next.count<CreatedManager>(), 0u);
}

TEST(Singleton, UsesTheInstanceTheSceneHolds) {
    engine::CapturingLogSink log;
    engine::World world;
    auto& placed = world.createObject("Managers").addComponent<FoundManager>();
    EXPECT_EQ(FoundManager::Instance(), &placed);
    EXPECT_TRUE(
        log.contains(LogLevel::Info, "[Singleton] Using instance already created: Managers"));
}

TEST(Singleton, TwoInstancesAreAnErrorAndTheFirstIsUsed) {
    engine::CapturingLogSink log;
    engine::World world;
    auto& first = world.createObject("a").addComponent<DuplicateManager>();
    world.createObject("b").addComponent<DuplicateManager>();
    EXPECT_EQ(DuplicateManager::Instance(), &first);
    EXPECT_EQ(log.count(LogLevel::Error, "there should never be more than 1 singleton"), 1);
    EXPECT_EQ(world.count<DuplicateManager>(), 2u) << "nothing is destroyed";
}

TEST(SingletonComponentNullablePersistent, MovesAChildToTheRootOnceAndSurvivesSceneChanges) {
    engine::CapturingLogSink log;
    engine::World world;
    engine::Scene& scene = world.activeScene();
    auto& parent = world.createObject("Parent");
    auto& child = world.createObject("Loc", parent.transform());
    child.transform().setLocalPosition({1, 2, 3});
    auto& component = child.addComponent<ChildPersistent>();

    EXPECT_EQ(ChildPersistent::Instance(), &component);
    EXPECT_EQ(ChildPersistent::Instance(), &component);
    EXPECT_EQ(child.transform().parent(), nullptr);
    EXPECT_EQ(child.scene(), &world.persistentScene());
    EXPECT_EQ(log.count(LogLevel::Warning, "had to be moved to the scene root"), 1);

    const engine::Ref<engine::SceneObject> parentRef(&parent);
    world.unloadScene(scene);
    EXPECT_TRUE(component.isAlive());
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(ChildPersistent::TypeName(), engine::dottedTypeName<ChildPersistent>());
}

TEST(SingletonComponentNullablePersistent, IsEmptyWithoutAnInstanceAndCreatesNothing) {
    engine::World world;
    EXPECT_EQ(AbsentPersistent::Instance(), nullptr);
    EXPECT_EQ(world.count<AbsentPersistent>(), 0u);
}

TEST(SingletonComponentNullableInconstant, FindsTheNewSceneInstanceAfterASceneChange) {
    engine::World world;
    engine::Scene& first = world.activeScene();
    auto& old = world.createObject("Input").addComponent<SceneInput>();
    EXPECT_EQ(SceneInput::Instance(), &old);
    EXPECT_EQ(old.sceneObject().scene(), &first) << "not marked to survive";

    engine::Scene& second = world.createScene("Second");
    world.setActiveScene(second);
    world.unloadScene(first);
    EXPECT_EQ(SceneInput::Instance(), nullptr);
    auto& fresh = world.createObject("Input").addComponent<SceneInput>();
    EXPECT_EQ(SceneInput::Instance(), &fresh);
}

} // namespace
