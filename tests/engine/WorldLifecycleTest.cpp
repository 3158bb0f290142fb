#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Recorder : Component {
    std::string label = "a";
    void record(const char* what) { g_calls->push_back(label + ":" + what); }
    void onCreate() override { record("create"); }
    void onEnable() override { record("enable"); }
    void onStart() override { record("start"); }
    void onUpdate() override { record("update"); }
    void onLateUpdate() override { record("late"); }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }
};

} // namespace

TEST(WorldLifecycle, RunsNotificationsInOrder) {
    std::vector<std::string> calls;
    World world;
    SceneObject& object = world.createObject("a");
    g_calls = &calls;
    object.addComponent<Recorder>();
    world.step(0.1f);
    world.destroy(object);
    EXPECT_TRUE(object.isAlive());
    world.step(0.1f);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a:create", "a:enable", "a:start", "a:update", "a:late",
                                        "a:update", "a:late", "a:disable", "a:destroy"}));
}
