// The in-app log and the debug panel toggle over scripted input and the world's fixed frame
// step: what the queue keeps, expiry, engine log lines collected after it was made, the key and
// the four-finger gesture, and the panel's pixels over a headless render.
#include "BUtilities/Logging/UILog.h"

#include "BUtilities/Logging/ToggleDebugPanel.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/ImGuiLayer.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Brenvik::BUtilities::Logging;
using engine::Key;
using engine::ScriptedInputSource;

namespace {

struct Rig {
    engine::World world;
    ScriptedInputSource* script = nullptr;
    engine::Input input{world, make()};
    UILog& log = world.createObject("Log").addComponent<UILog>();

    std::unique_ptr<engine::InputSource> make() {
        auto source = std::make_unique<ScriptedInputSource>(glm::ivec2{800, 600});
        script = source.get();
        return source;
    }
    void step(float seconds = 1.0f / 60.0f) { world.step(seconds); }
    std::vector<std::string> texts() const {
        std::vector<std::string> all;
        for (const auto& entry : log.QueueText()) {
            all.push_back(entry.text);
        }
        return all;
    }
    void tapKey(Key key) {
        script->pressKey(key);
        step();
        script->releaseKey(key);
        step();
    }
};

TEST(UILog, KeepsTheLengthPlusOneNewestEntriesOldestFirst) {
    Rig rig;
    EXPECT_EQ(UILog::Instance(), &rig.log);
    for (int i = 0; i < 40; ++i) {
        UILog::Write("line " + std::to_string(i));
    }
    const auto texts = rig.texts();
    ASSERT_EQ(texts.size(), 33u);
    EXPECT_EQ(texts.front(), "line 7");
    EXPECT_EQ(texts.back(), "line 39");

    rig.log._iLogLength = 2;
    rig.log.Log("short");
    EXPECT_EQ(rig.texts(), (std::vector<std::string>{"line 38", "line 39", "short"}));
}

TEST(UILog, EntriesOlderThanTheDisplayTimeExpireOnePerFrame) {
    Rig rig;
    rig.log._fLogDisplayTime = 5.0f;
    rig.step(0.5f);
    for (int i = 0; i < 10; ++i) {
        rig.log.Log("burst " + std::to_string(i));
    }
    EXPECT_EQ(UILog::FormatEntry(rig.log.QueueText().front()), "[0.5] burst 0");
    for (int i = 0; i < 5; ++i) {
        rig.step(1.0f); // 5.5 s: none is older than 5 s yet
    }
    EXPECT_EQ(rig.log.Count(), 10u);
    rig.step(0.1f);
    EXPECT_EQ(rig.log.Count(), 9u);
    rig.step(0.1f);
    rig.step(0.1f);
    EXPECT_EQ(rig.log.Count(), 7u);
    EXPECT_EQ(rig.texts().front(), "burst 3");
}

TEST(UILog, CollectsEngineLinesLoggedWhileEnabledFromTheChosenLevel) {
    engine::CapturingLogSink capture;
    engine::log::warning("[Before] not collected");
    Rig rig;
    engine::log::info("[Loader] info stays out by default");
    engine::log::warning("[Loader] package missing");
    engine::log::error("[Loader] cannot open");
    rig.log._engineLogLevel = engine::LogLevel::Info;
    engine::log::info("[Loader] now info too");
    rig.log.sceneObject().setActive(false);
    engine::log::error("[Loader] while disabled");
    EXPECT_EQ(rig.texts(),
              (std::vector<std::string>{"[Loader] package missing", "[Loader] cannot open",
                                        "[Loader] now info too"}));
    EXPECT_EQ(rig.log.QueueText()[1].level, engine::LogLevel::Error);
    EXPECT_EQ(rig.log.QueueText()[0].level, engine::LogLevel::Warning);
}

TEST(UILog, ReleasingBackQuoteTogglesTheLog) {
    Rig rig;
    EXPECT_FALSE(rig.log.ShowLog());
    rig.script->pressKey(Key::BackQuote);
    rig.step();
    EXPECT_FALSE(rig.log.ShowLog()) << "on release, not on press";
    rig.script->releaseKey(Key::BackQuote);
    rig.step();
    EXPECT_TRUE(rig.log.ShowLog());
    rig.tapKey(Key::BackQuote);
    EXPECT_FALSE(rig.log.ShowLog());
    rig.tapKey(Key::A);
    EXPECT_FALSE(rig.log.ShowLog());
}

// The panel toggle with its panel object, next to the log.
struct PanelRig : Rig {
    engine::SceneObject& panelObject = world.createObject("DebugPanel");
    ToggleDebugPanel& toggle = [this]() -> ToggleDebugPanel& {
        auto& made = world.createObject("Toggle").addComponent<ToggleDebugPanel>();
        made._goDebugPanel = engine::Ref<engine::SceneObject>(&panelObject);
        return made;
    }();
};

TEST(ToggleDebugPanel, StartsHiddenAndShowsTheLogWithThePanel) {
    PanelRig rig;
    rig.step();
    EXPECT_FALSE(rig.toggle.Active());
    EXPECT_FALSE(rig.panelObject.activeSelf());
    rig.toggle.Toggle();
    EXPECT_TRUE(rig.panelObject.activeSelf());
    EXPECT_TRUE(rig.log.ShowLog());
    rig.toggle.Active(false);
    EXPECT_FALSE(rig.log.ShowLog());

    // Both react to the key; the log follows the panel, whichever of the two runs first.
    for (int i = 0; i < 3; ++i) {
        rig.tapKey(Key::BackQuote);
        EXPECT_EQ(rig.log.ShowLog(), rig.toggle.Active()) << "tap " << i;
        EXPECT_EQ(rig.toggle.Active(), i % 2 == 0) << "tap " << i;
    }

    ToggleDebugPanel& without = rig.world.createObject("Bare").addComponent<ToggleDebugPanel>();
    without.Active(true);
    EXPECT_FALSE(without.Active()) << "no panel: nothing happens";
}

// Scripted touch sequences: three fingers held, a fourth tapping. `fingers` is the number held
// besides the tapping one before each tap.
struct GestureCase {
    const char* name;
    std::vector<int> heldBeforeTap; // per tap
    bool active;                    // after the last tap
};

TEST(ToggleDebugPanel, FourthFingerTapsToggleAfterTheTapCount) {
    const GestureCase cases[] = {
        {"two taps are not enough", {3, 3}, false},
        {"the third tap toggles", {3, 3, 3}, true},
        {"every further tap toggles again", {3, 3, 3, 3}, false},
        {"two fingers between the taps reset the count", {3, 3, 2, 3, 3}, false},
        {"counted afresh after the reset", {3, 2, 3, 3, 3}, true},
        {"four fingers held are no gesture", {4, 4, 4}, false},
    };
    for (const GestureCase& c : cases) {
        PanelRig rig;
        rig.step();
        int held = 0;
        auto hold = [&](int count) {
            while (held < count) {
                rig.script->touchDown(held, {100.0f + 50.0f * held, 300.0f});
                ++held;
            }
            while (held > count) {
                --held;
                rig.script->touchUp(held);
            }
            rig.step();
            rig.step();
        };
        for (int fingers : c.heldBeforeTap) {
            hold(fingers);
            rig.script->touchDown(10, {600.0f, 300.0f});
            rig.step();
            rig.script->touchUp(10);
            rig.step();
            rig.step();
        }
        EXPECT_EQ(rig.toggle.Active(), c.active) << c.name;
        EXPECT_EQ(rig.log.ShowLog(), c.active) << c.name;
    }
}

// The panel drawn by the debug panel layer over a blue scene. Skipped without a headless GPU.
TEST(UILog, ShownLogDrawsItsBackgroundAndLinesOverTheScene) {
    std::string why;
    auto context = engine::createHeadlessGpuContext(&why);
    if (!context) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << why;
    }
    auto renderer = engine::SceneRenderer::create(*context, &why);
    ASSERT_TRUE(renderer) << why;
    auto layer = engine::ImGuiLayer::create(*context, &why);
    ASSERT_TRUE(layer) << why;
    auto target = engine::RenderTexture::create(200, 100, 1, &why);
    ASSERT_TRUE(target) << why;

    Rig rig;
    auto& camera = rig.world.createObject("Camera").addComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = {0, 0, 1, 1};
    rig.log._colorBackground = {0, 0, 0, 0.5f};
    rig.log._colorText = {1, 1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        rig.log.Log("WWWWWWWWWWWWWWWW " + std::to_string(i));
    }
    auto frame = [&] {
        rig.step();
        EXPECT_TRUE(renderer->render(rig.world, camera, *target));
        layer->newFrame(&rig.input, {200, 100}, 1.0f / 60.0f);
        EXPECT_TRUE(layer->render(*target));
        return target->readPixels();
    };
    // Counts pixels of the bottom half (below the controls) by what they show.
    auto count = [](const engine::Image& image, auto&& matches) {
        int n = 0;
        for (int y = 50; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                const std::uint8_t* p = image.pixel(x, y);
                n += matches(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return n;
    };
    auto blue = [](int r, int g, int b) {
        return r == 0 && g == 0 && b == 255;
    };
    auto dimmed = [](int r, int g, int b) {
        return r == 0 && g == 0 && b > 100 && b < 140;
    };
    auto yellow = [](int r, int g, int b) {
        return r > 200 && g > 200 && b < 100;
    };

    engine::Image hidden = frame();
    EXPECT_EQ(count(hidden, blue), 200 * 50) << "hidden: the scene alone";

    rig.tapKey(Key::BackQuote);
    ASSERT_TRUE(rig.log.ShowLog());
    frame();
    const engine::Image shown = frame();
    EXPECT_GT(count(shown, dimmed), 200 * 50 / 2) << "half-transparent black over the scene";
    EXPECT_GT(count(shown, yellow), 50) << "the lines in the text colour";
    EXPECT_EQ(count(shown, blue), 0);
}

} // namespace
