#pragma once
// UI for the toolkit's tests: an event system and an overlay canvas with a raycaster in a world
// whose input is scripted, helpers that place elements by their bottom left corner, and a world
// of its own (1000 x 500 screen, 1/60 s frames) for the suites that need no camera.

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>

namespace buitest {

struct UiLayer {
    engine::World& world;
    engine::SceneObject& canvasObject;
    engine::ui::EventSystem& events;

    UiLayer(engine::World& w, engine::Input& input, glm::vec2 screen = {1000, 500})
        : world(w), canvasObject(w.createObject("Canvas")),
          events(w.createObject("EventSystem").addComponent<engine::ui::EventSystem>()) {
        canvasObject.addComponent<engine::ui::RectTransform>();
        canvasObject.addComponent<engine::ui::Canvas>().update(screen);
        canvasObject.addComponent<engine::ui::GraphicRaycaster>();
        events.setInput(&input);
    }

    // An element with an image (a raycast target) under a parent, the canvas by default.
    engine::SceneObject& panel(const std::string& name, glm::vec2 position, glm::vec2 size,
                               engine::SceneObject* parent = nullptr) {
        engine::SceneObject& object =
            world.createObject(name, (parent ? *parent : canvasObject).transform());
        auto& rect = object.addComponent<engine::ui::RectTransform>();
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = {0, 0};
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        object.addComponent<engine::ui::Image>();
        return object;
    }
};

struct UiWorld {
    engine::World world;
    engine::ScriptedInputSource* script = nullptr;
    engine::Input input{world, make()};
    UiLayer ui{world, input};

    std::unique_ptr<engine::InputSource> make() {
        auto source = std::make_unique<engine::ScriptedInputSource>(glm::ivec2{1000, 500});
        source->moveMouse({990, 490}); // away from the elements the tests place
        script = source.get();
        return source;
    }
    void frame() { world.step(1.0f / 60.0f); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    void moveTo(glm::vec2 p) {
        script->moveMouse(p);
        frame();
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
};

} // namespace buitest
