#pragma once
// Components, a registry and helpers shared by the scene tests.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/ComponentRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace scenetest {

// Lines such as "a:create" or "a:note:hello", in call order; set by the test that reads them.
inline std::vector<std::string>* g_journal = nullptr;

inline void note(const std::string& line) {
    if (g_journal) {
        g_journal->push_back(line);
    }
}

enum class LampKind { Desk = 1, Floor = 2, Pendant = 4 };
ENGINE_REFLECT_ENUM(LampKind, Desk, Floor, Pendant)

struct Shade {
    float width = 1.0f;
    std::string fabric = "linen";
    static const engine::FieldTable<Shade>& fieldTable() {
        static const engine::FieldTable<Shade> table = [] {
            engine::FieldTable<Shade> t;
            t.field("width", &Shade::width).field("fabric", &Shade::fabric);
            return t;
        }();
        return table;
    }
};

// Writes its lifecycle and the calls it gets into the journal, under its label.
class Recorder : public engine::Component {
public:
    std::string label = "r";
    engine::Ref<Recorder> peer;
    engine::BoundEvent<> onPing;
    engine::BoundEvent<float> onValue;

    void Ping() { note(label + ":ping"); }
    void Note(const std::string& text) { note(label + ":note:" + text); }
    void Count(int number) { note(label + ":count:" + std::to_string(number)); }
    void Flag(bool value) { note(label + ":flag:" + (value ? "true" : "false")); }
    void Value(float value) { note(label + ":value:" + std::to_string(static_cast<int>(value))); }
    void Point(Recorder* other) { note(label + ":point:" + (other ? other->label : "null")); }

protected:
    // Shows the peer too: fields and references must be in place before onCreate.
    void onCreate() override { note(label + ":create" + (peer ? "->" + peer->label : "")); }
    void onEnable() override { note(label + ":enable"); }
    void onStart() override { note(label + ":start"); }
    void onDisable() override { note(label + ":disable"); }
    void onDestroy() override { note(label + ":destroy"); }
};

// A component with a field of every supported kind.
class Lamp : public engine::Component {
public:
    bool on = false;
    int count = 0;
    float intensity = 1.0f;
    double exposure = 0.0;
    std::string label = "lamp";
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    glm::quat tilt = glm::identity<glm::quat>();
    LampKind kind = LampKind::Desk;
    std::vector<int> steps;
    std::vector<std::string> names;
    Shade shade;
    std::vector<Shade> spareShades;
    engine::Ref<engine::SceneObject> anchor;
    engine::Ref<Lamp> partner;
    engine::Ref<Recorder> recorder;
    std::vector<engine::Ref<Lamp>> chain;
    engine::BoundEvent<> onToggle;
};

// Not registered: instantiate and the writer must leave it out.
class Unregistered : public engine::Component {};

inline void registerTestComponents(engine::ComponentRegistry& registry) {
    registry.add<Recorder>("Recorder")
        .field("label", &Recorder::label)
        .field("peer", &Recorder::peer)
        .field("onPing", &Recorder::onPing)
        .field("onValue", &Recorder::onValue)
        .method("Ping", &Recorder::Ping)
        .method("Note", &Recorder::Note)
        .method("Count", &Recorder::Count)
        .method("Flag", &Recorder::Flag)
        .method("Value", &Recorder::Value)
        .method("Point", &Recorder::Point);
    registry.add<Lamp>("Lamp")
        .field("on", &Lamp::on)
        .field("count", &Lamp::count)
        .field("intensity", &Lamp::intensity)
        .field("exposure", &Lamp::exposure)
        .field("label", &Lamp::label)
        .field("size", &Lamp::size)
        .field("offset", &Lamp::offset)
        .field("tint", &Lamp::tint)
        .field("tilt", &Lamp::tilt)
        .field("kind", &Lamp::kind)
        .field("steps", &Lamp::steps)
        .field("names", &Lamp::names)
        .field("shade", &Lamp::shade)
        .field("spareShades", &Lamp::spareShades)
        .field("anchor", &Lamp::anchor)
        .field("partner", &Lamp::partner)
        .field("recorder", &Lamp::recorder)
        .field("chain", &Lamp::chain)
        .field("onToggle", &Lamp::onToggle);
}

inline std::unique_ptr<engine::ComponentRegistry> makeRegistry() {
    auto registry = std::make_unique<engine::ComponentRegistry>();
    registerTestComponents(*registry);
    return registry;
}

} // namespace scenetest
