#pragma once
// A world for the configurator's panels: a 960 x 540 screen driven by a scripted mouse, the
// event system and the input processor, an overlay canvas with a raycaster at scale 1, the
// shipped font as the UI font and the configurator's component registry (row templates are
// copied through it).

#include "BInput/InputProcessor.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Files.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace paneltest {

constexpr glm::ivec2 kScreen{960, 540};

inline bool UseShippedFont() {
    if (!engine::ui::Text::defaultFont()) {
        // From the shipped data's files: other suites point the resources elsewhere.
        const std::string fonts = std::string(ZELVAR_TEST_DATA_DIR) + "/resources/";
        auto regular = engine::files::readBytes(fonts + engine::Font::kShippedRegular);
        auto bold = engine::files::readBytes(fonts + engine::Font::kShippedBold);
        EXPECT_TRUE(regular && bold) << fonts;
        std::string why;
        auto font = regular && bold ? engine::Font::load(regular.value, bold.value, &why) : nullptr;
        EXPECT_TRUE(font) << why;
        engine::ui::Text::setDefaultFont(std::move(font));
    }
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    return true;
}

struct PanelWorld {
    bool ready = UseShippedFont();
    engine::World world;
    engine::ScriptedInputSource* script = nullptr;
    engine::Input input{world, make()};
    engine::SceneObject& processorObject = world.createObject("InputProcessor");
    Brenvik::BInput::InputProcessor& processor =
        processorObject.addComponent<Brenvik::BInput::InputProcessor>();
    engine::SceneObject& canvasObject = world.createObject("Canvas");
    engine::ui::EventSystem& events =
        world.createObject("EventSystem").addComponent<engine::ui::EventSystem>();

    PanelWorld() {
        canvasObject.addComponent<engine::ui::RectTransform>();
        canvasObject.addComponent<engine::ui::Canvas>().update(kScreen);
        canvasObject.addComponent<engine::ui::CanvasScaler>();
        canvasObject.addComponent<engine::ui::GraphicRaycaster>();
        events.setInput(&input);
    }

    std::unique_ptr<engine::InputSource> make() {
        auto source = std::make_unique<engine::ScriptedInputSource>(kScreen);
        source->moveMouse({950, 530});
        script = source.get();
        return source;
    }
    void frame() { world.step(1.0f / 60.0f); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    void press(glm::vec2 p) {
        script->moveMouse(p);
        script->pressMouse(0);
        frame();
    }
    void release() {
        script->releaseMouse(0);
        frame();
    }
    void click(glm::vec2 p) {
        press(p);
        release();
    }
    // The screen centre of an element.
    static glm::vec2 centreOf(const engine::SceneObject& object) {
        return object.getComponent<engine::ui::RectTransform>()->screenRect().centre();
    }
    void clickOn(const engine::SceneObject& object) { click(centreOf(object)); }

    // An element placed by its bottom left corner under a parent (the canvas by default).
    engine::SceneObject& element(const std::string& name, glm::vec2 position, glm::vec2 size,
                                 engine::SceneObject* parent = nullptr) {
        engine::SceneObject& object =
            world.createObject(name, (parent ? *parent : canvasObject).transform());
        auto& rect = object.addComponent<engine::ui::RectTransform>();
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return object;
    }
};

} // namespace paneltest
