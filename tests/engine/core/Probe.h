#pragma once
// A component that writes every lifecycle call it gets into a shared journal, and can run a
// test-given action inside any of its hooks. Shared by the core tests.

#include "engine/core/World.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace coretest {

enum class Hook { Create, Enable, Start, Update, Late, Disable, Destroy, Pause, Focus, Quit };

inline const char* hookName(Hook hook) {
    static constexpr const char* names[] = {"create",  "enable",  "start", "update", "late",
                                            "disable", "destroy", "pause", "focus",  "quit"};
    return names[static_cast<int>(hook)];
}

// Lines such as "a:update", in call order.
struct Journal {
    std::vector<std::string> lines;
    // Returns what was written since the last take.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

class Probe : public engine::Component {
public:
    Probe(Journal& journal, std::string label) : m_journal(journal), m_label(std::move(label)) {}
    ~Probe() override {
        if (onFreed) {
            onFreed();
        }
    }

    // Runs inside the hook, after the journal line is written.
    void on(Hook hook, std::function<void(Probe&)> action) {
        m_actions[static_cast<int>(hook)] = std::move(action);
    }
    const std::string& label() const { return m_label; }

    std::function<void()> onFreed;
    int value = 0; // a field a test sets before onCreate runs

protected:
    void onCreate() override { run(Hook::Create); }
    void onEnable() override { run(Hook::Enable); }
    void onStart() override { run(Hook::Start); }
    void onUpdate() override { run(Hook::Update); }
    void onLateUpdate() override { run(Hook::Late); }
    void onDisable() override { run(Hook::Disable); }
    void onDestroy() override { run(Hook::Destroy); }
    void onPause(bool paused) override { run(Hook::Pause, paused ? "=1" : "=0"); }
    void onFocus(bool focused) override { run(Hook::Focus, focused ? "=1" : "=0"); }
    void onQuit() override { run(Hook::Quit); }

private:
    void run(Hook hook, const char* suffix = "") {
        m_journal.lines.push_back(m_label + ":" + hookName(hook) + suffix);
        // Copy: the action may replace itself or destroy this component.
        if (auto action = m_actions[static_cast<int>(hook)]) {
            action(*this);
        }
    }

    Journal& m_journal;
    std::string m_label;
    std::array<std::function<void(Probe&)>, 10> m_actions;
};

// An object named after the label with one probe on it.
inline Probe& addProbe(engine::World& world, Journal& journal, const std::string& label,
                       engine::Transform* parent = nullptr) {
    engine::SceneObject& object =
        parent ? world.createObject(label, *parent) : world.createObject(label);
    return object.addComponent<Probe>(journal, label);
}

using Lines = std::vector<std::string>;

} // namespace coretest
