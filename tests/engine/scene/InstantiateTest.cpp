// Object templates and instantiation: deep copies, reference remapping, event bindings and the
// lifecycle of copies.

#include "engine/scene/Instantiate.h"

#include "SceneTestSupport.h"
#include "TempFolder.h"
#include "engine/scene/ObjectTemplate.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scenetest;

namespace {

// A root "fixture" with a child "bulb"; every reference and call points inside the tree.
const char* kFixtureTemplate = R"({
    "id": "root", "name": "fixture", "tag": "Fixture", "layer": 2, "position": [1, 0, 0],
    "components": [
        {"type": "Lamp", "id": "rootLamp", "fields": {
            "count": 4, "anchor": {"ref": "root"}, "partner": {"ref": "bulbLamp"},
            "chain": [{"ref": "bulbLamp"}, {"ref": "rootLamp"}], "spareShades": [{"width": 3}]}},
        {"type": "Recorder", "id": "rootRec", "fields": {
            "label": "rootRec", "peer": {"ref": "bulbRec"},
            "onPing": [
                {"target": {"ref": "bulbRec"}, "method": "Note", "argument": "one"},
                {"target": {"ref": "rootRec"}, "method": "Count", "argument": 2},
                {"target": {"ref": "bulbRec"}, "method": "Ping"},
                {"target": {"ref": "rootRec"}, "method": "Point", "argument": {"ref": "bulbRec"}},
                {"target": {"ref": "bulb"}, "method": "SetActive", "argument": false}]}}],
    "children": [
        {"id": "bulb", "name": "bulb", "scale": [2, 2, 2], "components": [
            {"type": "Lamp", "id": "bulbLamp", "enabled": false},
            {"type": "Recorder", "id": "bulbRec", "fields": {"label": "bulbRec"}}]}]
})";

// Holds a world with one template parsed into it. The journal is hooked up before parsing, so that
// a lifecycle call made by a template object would be recorded. Members are destroyed in reverse
// order: the template before the world it lives in, but the journal before the world as well,
// which is why the destructor first resets g_journal.
struct TemplateFixture {
    std::unique_ptr<ComponentRegistry> registry = makeRegistry();
    World world;
    std::vector<std::string> journal;
    std::unique_ptr<ObjectTemplate> fixture;
    TemplateFixture() {
        g_journal = &journal;
        fixture = ObjectTemplate::fromText(world, kFixtureTemplate, "fixture", *registry);
    }
    ~TemplateFixture() { g_journal = nullptr; }
};

TEST(Instantiate, TemplatesAreInertButReadable) {
    TemplateFixture f;
    ASSERT_NE(f.fixture, nullptr);
    EXPECT_TRUE(f.journal.empty()) << "template objects get no lifecycle calls";
    f.world.step(0.1f);
    EXPECT_TRUE(f.journal.empty());
    // Searches of the world, by type or by name, don't see template objects; they are reached
    // through the template itself.
    EXPECT_EQ(f.world.findAll<Recorder>(true).size(), 0u);
    EXPECT_EQ(f.world.findByName("fixture"), nullptr);
    const Lamp* lamp = f.fixture->component<Lamp>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->count, 4);
    // References are already resolved inside the template, to its own objects. Instantiation has
    // to redirect them.
    EXPECT_EQ(lamp->partner.get(),
              f.fixture->root()->transform().child(0)->sceneObject().getComponent<Lamp>());
}

TEST(Instantiate, DeepCopiesAndRemapsReferencesInsideTheTree) {
    TemplateFixture f;
    SceneObject* copy = instantiate(*f.fixture, nullptr, *f.registry);
    // A second copy of the same template, to show below that copies don't point into each other.
    SceneObject* second = instantiate(*f.fixture, nullptr, *f.registry);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(copy->scene(), &f.world.activeScene());
    EXPECT_EQ(copy->name(), "fixture");
    EXPECT_EQ(copy->tag(), "Fixture");
    EXPECT_EQ(copy->layer(), 2);
    EXPECT_EQ(copy->transform().localPosition(), glm::vec3(1, 0, 0));
    ASSERT_EQ(copy->transform().childCount(), 1u);
    SceneObject& bulb = copy->transform().child(0)->sceneObject();
    EXPECT_EQ(bulb.transform().localScale(), glm::vec3(2, 2, 2));

    const Lamp& lamp = *copy->getComponent<Lamp>();
    const Lamp& bulbLamp = *bulb.getComponent<Lamp>();
    EXPECT_EQ(lamp.count, 4);
    // In the template these references lead to the template's own objects; in the copy each must
    // lead to the counterpart at the same place in the tree. The last chain entry is a reference
    // of the Lamp to itself.
    EXPECT_EQ(lamp.anchor.get(), copy);
    EXPECT_EQ(lamp.partner.get(), &bulbLamp);
    ASSERT_EQ(lamp.chain.size(), 2u);
    EXPECT_EQ(lamp.chain[0].get(), &bulbLamp);
    EXPECT_EQ(lamp.chain[1].get(), &lamp);
    ASSERT_EQ(lamp.spareShades.size(), 1u);
    // Lists of plain records are copied with their contents: the 3 comes from the template text,
    // not from the default width.
    EXPECT_EQ(lamp.spareShades[0].width, 3.0f);
    EXPECT_FALSE(bulbLamp.enabled());
    EXPECT_EQ(copy->getComponent<Recorder>()->peer.get(), bulb.getComponent<Recorder>());

    // Two copies share nothing.
    EXPECT_NE(second->getComponent<Lamp>()->partner.get(), &bulbLamp);
    EXPECT_EQ(second->getComponent<Lamp>()->anchor.get(), second);
    // The template is untouched.
    EXPECT_EQ(f.fixture->component<Lamp>()->anchor.get(), f.fixture->root());
}

TEST(Instantiate, EventBindingsKeepOrderAndArgumentsAndCallTheCopy) {
    TemplateFixture f;
    SceneObject* copy = instantiate(*f.fixture, nullptr, *f.registry);
    ASSERT_NE(copy, nullptr);
    SceneObject& bulb = copy->transform().child(0)->sceneObject();
    Recorder& root = *copy->getComponent<Recorder>();
    // The copies start with the template's labels "rootRec" and "bulbRec". New labels make each
    // journal line show whether the copy or the template was called.
    root.label = "copyRoot";
    bulb.getComponent<Recorder>()->label = "copyBulb";
    // Drops the create and enable entries made by instantiate, leaving just what the event causes.
    f.journal.clear();
    root.onPing.invoke();
    // One entry for each of the five calls, in the order of the template text. The "disable" comes
    // from SetActive(false) on the bulb object, which is called last; by then bulbRec has already
    // answered its own calls.
    EXPECT_EQ(f.journal,
              (std::vector<std::string>{"copyBulb:note:one", "copyRoot:count:2", "copyBulb:ping",
                                        "copyRoot:point:copyBulb", "copyBulb:disable"}));
    EXPECT_FALSE(bulb.activeSelf());
    // The copy's bulb was switched off, not the template's.
    EXPECT_TRUE(f.fixture->root()->transform().child(0)->sceneObject().activeSelf());
}

TEST(Instantiate, CopiesAreCreatedInsideTheCallAndStartWithTheNextStep) {
    TemplateFixture f;
    // Steps the world once first, so the copy is made in a world that is already running.
    f.world.step(0.1f);
    SceneObject* copy = instantiate(*f.fixture, nullptr, *f.registry);
    ASSERT_NE(copy, nullptr);
    // The "->bulbRec" shows that the peer reference is already remapped when create runs. The
    // peer's own create comes later, though, as the root is created and enabled before its child.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"rootRec:create->bulbRec", "rootRec:enable",
                                                   "bulbRec:create", "bulbRec:enable"}));
    f.journal.clear();
    f.world.step(0.1f);
    // Start waits for the next step and keeps the same order, root before child.
    EXPECT_EQ(f.journal, (std::vector<std::string>{"rootRec:start", "bulbRec:start"}));
}

TEST(Instantiate, LiveObjectsKeepReferencesThatPointOutside) {
    CapturingLogSink log;
    auto registry = makeRegistry();
    World world;
    std::vector<std::string> journal;
    g_journal = &journal;
    SceneObject& outsider = world.createObject("outsider");
    Recorder& outsideRecorder = outsider.addComponent<Recorder>();
    outsideRecorder.label = "outside";
    SceneObject& spawner = world.createObject("spawner");
    SceneObject& holder = world.createObject("holder");
    Lamp& lamp = spawner.addComponent<Lamp>();
    Recorder& own = spawner.addComponent<Recorder>();
    own.label = "own";
    // Two components of a type the registry doesn't know: both are left out of the copy, yet the
    // warning expected below is a single one.
    spawner.addComponent<Unregistered>();
    spawner.addComponent<Unregistered>();
    // Three kinds of reference: to an object outside the copied tree, to another component on the
    // same object, and to the component itself.
    lamp.anchor = &outsider;
    lamp.recorder = &own;
    lamp.partner = &lamp;
    ASSERT_TRUE(
        own.onPing.addPersistentCall(outsideRecorder, "Note", std::string("out"), registry.get()));
    // Here the target lies inside the copied tree but the argument outside it, so the two must be
    // treated separately.
    ASSERT_TRUE(
        own.onPing.addPersistentCall(own, "Point", Ref<Object>(&outsideRecorder), registry.get()));
    ASSERT_TRUE(own.onPing.addPersistentCall(own, "Ping", {}, registry.get()));

    SceneObject* copy = instantiate(spawner, &holder.transform(), *registry);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &holder.transform());
    const Lamp& copiedLamp = *copy->getComponent<Lamp>();
    Recorder& copiedRecorder = *copy->getComponent<Recorder>();
    // The outsider has no counterpart in the copy, so that reference stays as it was, while the
    // two inside are redirected.
    EXPECT_EQ(copiedLamp.anchor.get(), &outsider);
    EXPECT_EQ(copiedLamp.recorder.get(), &copiedRecorder);
    EXPECT_EQ(copiedLamp.partner.get(), &copiedLamp);
    EXPECT_EQ(copy->getComponents<Unregistered>().size(), 0u);
    EXPECT_EQ(log.count(LogLevel::Warning, "unregistered type on 'spawner' is not copied"), 1)
        << log.dump();

    copiedRecorder.label = "copy";
    journal.clear();
    copiedRecorder.onPing.invoke();
    // The journal was declared after the world and so is destroyed first; the pointer must be
    // dropped before the world goes.
    g_journal = nullptr;
    // The outside target is still called directly. The calls on "own" now reach the copy, and the
    // argument of Point still names the outside recorder.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"outside:note:out", "copy:point:outside", "copy:ping"}));
}

TEST(Instantiate, ACopyUnderItsOwnOriginalDoesNotRecurse) {
    auto registry = makeRegistry();
    World world;
    SceneObject& original = world.createObject("original");
    world.createObject("child", original.transform());
    // The new copy becomes a child of the very object being copied. If it were picked up while the
    // children are walked, the copying would never end.
    SceneObject* copy = instantiate(original, &original.transform(), *registry);
    ASSERT_NE(copy, nullptr);
    // The original now has "child" and the copy; the copy has only its own "child".
    EXPECT_EQ(original.transform().childCount(), 2u);
    EXPECT_EQ(copy->transform().childCount(), 1u);
}

TEST(ObjectTemplate, FromObjectIsASnapshotAndTemplatesCleanUp) {
    auto registry = makeRegistry();
    World world;
    SceneObject& original = world.createObject("original");
    original.addComponent<Lamp>().count = 1;
    {
        std::unique_ptr<ObjectTemplate> snapshot = ObjectTemplate::fromObject(original, *registry);
        ASSERT_NE(snapshot, nullptr);
        // Changed after the snapshot was taken, so the template and its copies must still say 1.
        original.getComponent<Lamp>()->count = 2;
        EXPECT_EQ(snapshot->component<Lamp>()->count, 1);
        // Templates live in a separate scene of the world, with one root for this snapshot.
        EXPECT_EQ(world.templateScene().roots().size(), 1u);
        SceneObject* copy = instantiate(*snapshot, nullptr, *registry);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getComponent<Lamp>()->count, 1);
    }
    // Destroying the ObjectTemplate also removes its objects from the template scene.
    EXPECT_EQ(world.templateScene().roots().size(), 0u);
    // The two are the original's Lamp and the copy's.
    EXPECT_EQ(world.findAll<Lamp>().size(), 2u) << "copies outlive their template";
}

TEST(ObjectTemplate, LoadsFilesAndRefusesUnreadableOnes) {
    CapturingLogSink log;
    auto registry = makeRegistry();
    World world;
    TempFolder folder;
    folder.write("templates/Lamp.template.json",
                 R"({"name": "lamp", "components": [{"type": "Lamp", "fields": {"count": 9}}]})");
    folder.write("templates/Broken.template.json", R"({"name": )");
    std::unique_ptr<ObjectTemplate> lamp =
        ObjectTemplate::load(world, folder.file("templates/Lamp.template.json"), *registry);
    ASSERT_NE(lamp, nullptr) << log.dump();
    // The name comes from the file, "Lamp", not from the object inside it, which is called "lamp".
    EXPECT_EQ(lamp->name(), "Lamp");
    EXPECT_EQ(lamp->component<Lamp>()->count, 9);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();

    EXPECT_EQ(
        ObjectTemplate::load(world, folder.file("templates/Missing.template.json"), *registry),
        nullptr);
    EXPECT_EQ(ObjectTemplate::load(world, folder.file("templates/Broken.template.json"), *registry),
              nullptr);
    // One error for each of the two refused files, none of them for the good one.
    EXPECT_EQ(log.count(LogLevel::Error), 2) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Missing.template.json")) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "Broken.template.json: not valid JSON"))
        << log.dump();
    // The one root belongs to the loaded Lamp: refused files leave no half-built objects in the
    // template scene.
    EXPECT_EQ(world.templateScene().roots().size(), 1u);
}

} // namespace
