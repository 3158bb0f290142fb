#pragma once
// A world with a scripted pointer, an event system and a 1280 x 720 overlay canvas, for the UI
// suites, and helpers to build elements.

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

namespace zelvar_ui_test {

constexpr float kFrame = 1.0f / 60.0f;

struct UiRig {
    engine::World world;
    engine::ScriptedInputSource* script = nullptr;
    engine::Input input;
    engine::SceneObject& canvasObject;
    engine::ui::Canvas& canvas;
    engine::ui::EventSystem& events;

    explicit UiRig(glm::ivec2 screen = {1280, 720})
        : input(world, make(screen)), canvasObject(world.createObject("Canvas")),
          canvas(canvasObject.addComponent<engine::ui::Canvas>()),
          events(world.createObject("EventSystem").addComponent<engine::ui::EventSystem>()) {
        canvasObject.addComponent<engine::ui::RectTransform>();
        canvasObject.addComponent<engine::ui::GraphicRaycaster>();
        events.setInput(&input);
        canvas.update(screen);
    }

    std::unique_ptr<engine::InputSource> make(glm::ivec2 screen) {
        auto source = std::make_unique<engine::ScriptedInputSource>(screen);
        script = source.get();
        return source;
    }

    // An element under a parent (the canvas by default) with its bottom left corner and size in
    // the parent's units, anchored at the parent's bottom left.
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
    // An element with an image that takes raycasts.
    engine::SceneObject& panel(const std::string& name, glm::vec2 position, glm::vec2 size,
                               engine::SceneObject* parent = nullptr) {
        engine::SceneObject& object = element(name, position, size, parent);
        object.addComponent<engine::ui::Image>();
        return object;
    }

    void frame() { world.step(kFrame); }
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
    void key(engine::Key k) {
        script->pressKey(k);
        frame();
        script->releaseKey(k);
        frame();
    }
};

} // namespace zelvar_ui_test
