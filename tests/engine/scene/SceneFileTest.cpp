// Scene files: a round trip through a file, and forgiving reading of bad documents.

#include "engine/scene/SceneFile.h"

#include "SceneTestSupport.h"
#include "TempFolder.h"
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scenetest;

namespace {

TEST(SceneFile, RoundTripsThroughAFile) {
    CapturingLogSink log;
    auto registry = makeRegistry();
    TempFolder folder;
    JsonTree firstWrite;
    {
        World world;
        SceneObject& room = world.createObject("room");
        room.setTag("Room");
        room.setLayer(3);
        room.transform().setLocalPosition({1, 2, 3});
        room.transform().setLocalEulerAngles({0, 90, 0});
        room.transform().setLocalScale({2, 2, 2});
        SceneObject& shelf = world.createObject("shelf", room.transform());
        shelf.setActive(false);
        SceneObject& other = world.createObject("other");
        Lamp& lamp = shelf.addComponent<Lamp>();
        lamp.count = 7;
        lamp.kind = LampKind::Pendant;
        lamp.anchor = &room;
        lamp.chain = {&lamp};
        Recorder& speaker = other.addComponent<Recorder>();
        speaker.label = "speaker";
        speaker.setEnabled(false);
        lamp.recorder = &speaker;
        Recorder& caller = room.addComponent<Recorder>();
        caller.label = "caller";
        caller.peer = &speaker;
        ASSERT_TRUE(
            caller.onPing.addPersistentCall(speaker, "Note", std::string("hi"), registry.get()));
        ASSERT_TRUE(caller.onPing.addPersistentCall(shelf, "SetActive", true, registry.get()));
        ASSERT_TRUE(caller.onValue.addPersistentCall(speaker, "Value", {}, registry.get()));
        firstWrite = writeScene(world.activeScene(), *registry);
        ASSERT_TRUE(saveScene(world.activeScene(), folder.file("room.scene.json"), *registry));
    }
    // Only what is referred to keeps an id.
    EXPECT_FALSE(firstWrite["objects"][1].contains("id")) << firstWrite.dump(2);
    EXPECT_TRUE(firstWrite["objects"][0].contains("id"));

    FileResult<std::string> text = files::readText(folder.file("room.scene.json"));
    ASSERT_TRUE(text) << text.error;
    World world;
    SceneReadResult result =
        readSceneText(world, world.activeScene(), text.value, "room.scene.json", *registry);
    ASSERT_TRUE(result.ok()) << log.dump();
    EXPECT_EQ(writeScene(world.activeScene(), *registry), firstWrite);

    ASSERT_EQ(result.roots.size(), 2u);
    SceneObject& room = *result.roots[0];
    SceneObject& other = *result.roots[1];
    EXPECT_EQ(room.tag(), "Room");
    EXPECT_EQ(room.layer(), 3);
    EXPECT_NEAR(glm::distance(room.transform().localPosition(), glm::vec3(1, 2, 3)), 0.0f, 1e-5f);
    EXPECT_NEAR(room.transform().localEulerAngles().y, 90.0f, 1e-3f);
    ASSERT_EQ(room.transform().childCount(), 1u);
    SceneObject& shelf = room.transform().child(0)->sceneObject();
    EXPECT_FALSE(shelf.activeSelf());
    const Lamp& lamp = *shelf.getComponent<Lamp>();
    EXPECT_EQ(lamp.count, 7);
    EXPECT_EQ(lamp.kind, LampKind::Pendant);
    EXPECT_EQ(lamp.anchor.get(), &room);
    EXPECT_EQ(lamp.recorder.get(), other.getComponent<Recorder>());
    ASSERT_EQ(lamp.chain.size(), 1u);
    EXPECT_EQ(lamp.chain[0].get(), &lamp);
    EXPECT_FALSE(other.getComponent<Recorder>()->enabled());

    // The stored calls work on the objects read back.
    std::vector<std::string> journal;
    g_journal = &journal;
    Recorder& caller = *room.getComponent<Recorder>();
    caller.onPing.invoke();
    caller.onValue.invoke(5.0f);
    g_journal = nullptr;
    EXPECT_EQ(journal, (std::vector<std::string>{"speaker:note:hi", "speaker:value:5"}));
    EXPECT_TRUE(shelf.activeSelf());
}

TEST(SceneFile, MalformedDocumentIsOneErrorAndMakesNothing) {
    auto registry = makeRegistry();
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\"objects\": [\n  {\"name\": }", "broken.scene.json: not valid JSON: line 2, column"},
        {"[1, 2]", "broken.scene.json: expected a scene {\"objects\": [...]}, got an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CapturingLogSink log;
        World world;
        const std::size_t before = world.objectCount();
        SceneReadResult result =
            readSceneText(world, world.activeScene(), c.text, "broken.scene.json", *registry);
        EXPECT_FALSE(result.parsed);
        EXPECT_EQ(world.objectCount(), before);
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.dump();
        EXPECT_TRUE(log.contains(LogLevel::Error, c.error)) << log.dump();
    }
}

TEST(SceneFile, EachBadPieceIsOneErrorAndTheRestLoads) {
    CapturingLogSink log;
    auto registry = makeRegistry();
    World world;
    std::vector<std::string> journal;
    g_journal = &journal;
    const char* text = R"({"objects": [
        {"name": "a", "components": [
            {"type": "Spotlight", "fields": {"x": 1}},
            {"type": "Recorder", "fields": {"label": "a", "bogus": 1}}]},
        {"name": "b", "layer": 40, "positon": [1, 2, 3], "children": [
            {"name": "c", "components": [{"type": "Recorder", "fields": {"label": "c"}}]},
            {"name": "d", "components": [{"type": "Lamp", "enabled": "no"}]}]},
        "not an object",
        {"id": 7, "name": "e"},
        {"id": 7, "name": "f"}]})";
    SceneReadResult result =
        readSceneText(world, world.activeScene(), text, "bad.scene.json", *registry);
    g_journal = nullptr;
    EXPECT_TRUE(result.parsed);
    const char* expected[] = {
        "bad.scene.json: objects[0].components[0]: unknown component type 'Spotlight'",
        "bad.scene.json: objects[0].components[1].fields.bogus: unknown field 'bogus' for Recorder",
        "bad.scene.json: objects[1].layer: a layer is 0 to 31, not 40",
        "bad.scene.json: objects[1].positon: unknown key 'positon'",
        "bad.scene.json: objects[1].children[1].components[0].enabled: expected true or false",
        "bad.scene.json: objects[2]: expected an object, got string",
        "bad.scene.json: objects[4].id: the id '7' is used twice",
    };
    EXPECT_EQ(log.count(LogLevel::Error), static_cast<int>(std::size(expected))) << log.dump();
    EXPECT_EQ(result.errorCount, std::size(expected));
    for (const char* line : expected) {
        EXPECT_TRUE(log.contains(LogLevel::Error, line)) << line << "\n" << log.dump();
    }
    // Everything else is there, with its good fields.
    ASSERT_EQ(result.roots.size(), 4u);
    EXPECT_EQ(result.roots[0]->components().size(), 1u);
    EXPECT_EQ(result.roots[0]->getComponent<Recorder>()->label, "a");
    EXPECT_EQ(result.roots[1]->layer(), 0);
    ASSERT_EQ(result.roots[1]->transform().childCount(), 2u);
    EXPECT_NE(result.roots[1]->transform().child(1)->sceneObject().getComponent<Lamp>(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:create", "a:enable", "c:create", "c:enable"}));
}

TEST(SceneFile, FieldsAndReferencesAreSetBeforeTheFirstNotification) {
    auto registry = makeRegistry();
    World world;
    std::vector<std::string> journal;
    g_journal = &journal;
    // "first" refers forwards to "second", which is made after it.
    const char* text = R"({"objects": [
        {"name": "first", "components": [{"type": "Recorder", "fields": {"label": "first", "peer": {"ref": 2}}}]},
        {"name": "second", "components": [{"type": "Recorder", "id": 2, "fields": {"label": "second"}}]}]})";
    SceneReadResult result =
        readSceneText(world, world.activeScene(), text, "order.scene.json", *registry);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(journal, (std::vector<std::string>{"first:create->second", "first:enable",
                                                 "second:create", "second:enable"}));
    journal.clear();
    world.step(0.1f);
    g_journal = nullptr;
    EXPECT_EQ(journal, (std::vector<std::string>{"first:start", "second:start"}));
}

TEST(SceneFile, UnregisteredComponentsAreLeftOutOfWritesWithAWarning) {
    CapturingLogSink log;
    auto registry = makeRegistry();
    World world;
    SceneObject& object = world.createObject("mixed");
    object.addComponent<Unregistered>();
    object.addComponent<Lamp>();
    const JsonTree document = writeScene(world.activeScene(), *registry);
    ASSERT_EQ(document["objects"][0]["components"].size(), 1u);
    EXPECT_EQ(document["objects"][0]["components"][0]["type"], "Lamp");
    EXPECT_TRUE(log.contains(LogLevel::Warning, "unregistered type on 'mixed'")) << log.dump();
}

} // namespace
