// Lookups over the loaded scenes, object identity, tags, layers and surviving scene loads.
#include "Probe.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace coretest;

namespace {

// Checks what the world's searches return and in which order, and how objects move between scenes
// and worlds. Markers carry a number, so a result can be compared as a list of ints. The tests
// create objects in an order that differs from the expected one where they can, which tells
// hierarchy order from creation order. Activity, deferred destruction and scene membership then
// change step by step, and the same searches run again.
struct Marker : Component {
    explicit Marker(int id = 0) : id(id) {}
    int id;
};
struct Other : Component {};

class Lookup : public testing::Test {
protected:
    // Puts a marker with the given number on the object; the reference lets a test compare
    // addresses as well.
    Marker& mark(SceneObject& object, int id) { return object.addComponent<Marker>(id); }
    World world;
};

TEST_F(Lookup, FindFirstWalksScenesThenTheHierarchyAndSkipsInactive) {
    EXPECT_EQ(world.findFirst<Marker>(), nullptr);
    // Created early but not made the active scene. The objects below that name no scene land in
    // the first one, so marker 5 is found after 2 and 3 although it was added before them.
    Scene& second = world.createScene("Second");
    // Template objects are never found.
    mark(world.createObject("template", &world.templateScene()), 0);
    // Persistent objects come after every loaded scene.
    SceneObject& keeper = world.createObject("keeper");
    mark(keeper, 9);
    world.dontDestroyOnLoad(keeper);
    mark(world.createObject("in second", &second), 5);
    SceneObject& root = world.createObject("root");
    SceneObject& hidden = world.createObject("hidden", root.transform());
    mark(hidden, 1);
    // Marker 1 is first in the hierarchy, so a search that did not skip inactive objects would
    // return it instead of 2.
    hidden.setActive(false);
    SceneObject& child = world.createObject("child", root.transform());
    SceneObject& grandchild = world.createObject("grandchild", child.transform());
    mark(grandchild, 2);
    mark(world.createObject("later root"), 3);

    ASSERT_NE(world.findFirst<Marker>(), nullptr);
    EXPECT_EQ(world.findFirst<Marker>()->id, 2) << "depth first, inactive skipped";
    EXPECT_EQ(world.findFirst<Other>(), nullptr);

    const auto ids = [](const std::vector<Marker*>& found) {
        std::vector<int> result;
        for (Marker* m : found) {
            result.push_back(m->id);
        }
        return result;
    };
    // Scene by scene: 2 and 3 in the first, 5 in the second, 9 among the persistent objects.
    // Marker 0 in the template scene stays out even when inactive ones are asked for.
    EXPECT_EQ(ids(world.findAll<Marker>()), (std::vector<int>{2, 3, 5, 9}));
    EXPECT_EQ(ids(world.findAll<Marker>(true)), (std::vector<int>{1, 2, 3, 5, 9}));
    EXPECT_EQ(world.count<Marker>(), 4u);
    EXPECT_EQ(world.count<Marker>(true), 5u);

    world.destroy(grandchild);
    EXPECT_EQ(world.findFirst<Marker>()->id, 2) << "still there until the frame ends";
    world.step(0.1f);
    EXPECT_EQ(world.findFirst<Marker>()->id, 3);
    root.setActive(false);
    // The search returns marker 3 here, so this switches off its object and leaves the first scene
    // without an active marker.
    world.findFirst<Marker>()->sceneObject().setActive(false);
    EXPECT_EQ(world.findFirst<Marker>()->id, 5) << "then the next loaded scene";
}

TEST_F(Lookup, ComponentSearchesInTheHierarchy) {
    SceneObject& root = world.createObject("root");
    SceneObject& a = world.createObject("a", root.transform());
    SceneObject& a1 = world.createObject("a1", a.transform());
    SceneObject& b = world.createObject("b", root.transform());
    Marker& inA1 = mark(a1, 1);
    mark(b, 2);
    // Added last but listed first below, because the order comes from the hierarchy.
    Marker& onRoot = mark(root, 0);
    // The search starts at the object itself: a1 has a marker and gets its own. The object a has
    // none, so its search goes on to the root.
    EXPECT_EQ(a1.getComponentInParent<Marker>(), &inA1);
    EXPECT_EQ(a.getComponentInParent<Marker>(), &onRoot);
    EXPECT_EQ(a.getComponentInChildren<Marker>(), &inA1);
    std::vector<int> ids;
    for (Marker* m : root.getComponentsInChildren<Marker>()) {
        ids.push_back(m->id);
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2}));
    a.setActive(false);
    // Switching off a hides the marker on a1 beneath it, which leaves those with 0 and 2.
    EXPECT_EQ(root.getComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true).size(), 3u);
    // Starting from an inactive object does not make its children count as active; only the flag
    // does.
    EXPECT_EQ(a.getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a.getComponentInChildren<Marker>(true), &inA1);
}

TEST_F(Lookup, TagsAndNames) {
    SceneObject& a = world.createObject("a");
    SceneObject& b = world.createObject("b");
    SceneObject& c = world.createObject("c");
    EXPECT_EQ(a.tag(), "Untagged");
    a.setTag("Player");
    // Tagged before b on purpose: the result must follow the objects' order, not the order of
    // tagging.
    c.setTag("Player");
    b.setTag("Player");
    b.setActive(false);
    EXPECT_TRUE(a.compareTag("Player"));
    EXPECT_EQ(world.findWithTag("Player"), &a);
    EXPECT_EQ(world.findAllWithTag("Player"), (std::vector<SceneObject*>{&a, &c}));
    EXPECT_EQ(world.findWithTag("Nobody"), nullptr);
    EXPECT_EQ(world.findByName("c"), &c);
    EXPECT_EQ(world.findByName("b"), nullptr) << "inactive";
}

TEST_F(Lookup, LayersAreClampedToThirtyTwo) {
    SceneObject& object = world.createObject();
    // Pairs of the layer set and the layer read back. 31 is the highest that stays as it is; 32
    // and 1000 become 31, and -1 becomes 0.
    const std::pair<int, int> cases[] = {{0, 0}, {5, 5}, {31, 31}, {32, 31}, {-1, 0}, {1000, 31}};
    for (const auto& [set, expected] : cases) {
        object.setLayer(set);
        EXPECT_EQ(object.layer(), expected) << set;
    }
}

TEST_F(Lookup, InstanceIdsAreUniqueAndIncreasing) {
    // Starting from 0 also requires the first id to be positive.
    int last = 0;
    for (int i = 0; i < 5; ++i) {
        SceneObject& object = world.createObject();
        Component& component = object.addComponent<Other>();
        EXPECT_GT(object.instanceId(), last);
        EXPECT_GT(component.instanceId(), object.instanceId());
        last = component.instanceId();
        if (i % 2 == 0) {
            // Destroys every other object, so a scheme that handed out freed ids again would break
            // the increase.
            world.destroyImmediate(object);
        }
    }
    World another;
    EXPECT_GT(another.createObject().instanceId(), last) << "unique across worlds";
}

TEST_F(Lookup, DontDestroyOnLoadMovesTheRootToThePersistentScene) {
    CapturingLogSink logSink;
    Scene& level = world.createScene("Level");
    world.setActiveScene(level);
    SceneObject& root = world.createObject("root");
    SceneObject& child = world.createObject("child", root.transform());
    child.addComponent<Marker>(1);
    // Called on the child, but a hierarchy cannot be split between scenes: the root moves with it,
    // and a warning that mentions the root says so.
    world.dontDestroyOnLoad(child);
    EXPECT_EQ(root.scene(), &world.persistentScene());
    EXPECT_EQ(child.scene(), &world.persistentScene());
    EXPECT_EQ(child.transform().parent(), &root.transform()) << "the hierarchy stays";
    EXPECT_EQ(logSink.count(LogLevel::Warning, "root"), 1) << logSink.dump();

    // Unloads the scene the objects were created in; they survive because they no longer belong to
    // it.
    world.unloadScene(level);
    EXPECT_TRUE(root.isAlive());
    EXPECT_NE(world.findFirst<Marker>(), nullptr);
    const std::vector<Scene*> scenes = world.loadedScenes();
    EXPECT_EQ(scenes.back(), &world.persistentScene());
    // The unloaded scene was the active one. Another has to take its place, but not the persistent
    // one.
    EXPECT_NE(&world.activeScene(), &world.persistentScene());
}

TEST(LookupWorld, CurrentIsTheNewestLivingWorld) {
    // Compared at the end instead of null, so the test also holds when some world already exists.
    World* const before = World::current();
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    EXPECT_EQ(World::current(), second.get());
    // The world destroyed here is not the newest, so the current one must not change. Once the
    // second goes too, current must not fall back to the dead first.
    first.reset(); // out of creation order
    EXPECT_EQ(World::current(), second.get());
    second.reset();
    EXPECT_EQ(World::current(), before);
}

TEST(LookupWorld, AnOffstageWorldNeverBecomesCurrent) {
    World main;
    // Newer than main and alive, yet it must not take over as current.
    auto offstage = std::make_unique<World>(World::Offstage{});
    EXPECT_EQ(World::current(), &main);
    auto later = std::make_unique<World>();
    EXPECT_EQ(World::current(), later.get());
    offstage.reset(); // between two living worlds: the chain stays whole
    EXPECT_EQ(World::current(), later.get());
    later.reset();
    EXPECT_EQ(World::current(), &main);
}

} // namespace
