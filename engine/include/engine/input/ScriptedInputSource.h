#pragma once
// An input source driven by code: tests, tools and recorded sessions set what the user does
// between two frames, and the next sample reports it.
//
//     auto scripted = std::make_unique<engine::ScriptedInputSource>(glm::ivec2{1000, 500});
//     auto& script = *scripted;
//     engine::Input input(world, std::move(scripted));
//     script.touchDown(0, {100, 100});  world.step(1.0f / 60);   // Began
//     script.touchMove(0, {130, 100});  world.step(1.0f / 60);   // Moved
//     script.touchUp(0);                world.step(1.0f / 60);   // Ended
//     script.scroll(1);                 world.step(1.0f / 60);   // one notch forward
//
// Positions are pixels with the origin bottom left, like every source's.

#include "engine/input/Input.h"

#include <string_view>

namespace engine {

class ScriptedInputSource final : public InputSource {
public:
    explicit ScriptedInputSource(glm::ivec2 windowSize = {1280, 720});

    RawInput sample() override;

    void setWindowSize(glm::ivec2 size) { m_state.windowSize = size; }
    void setDisplaySize(glm::ivec2 size) { m_state.displaySize = size; }
    void setFullScreen(bool fullScreen) { m_state.fullScreen = fullScreen; }

    void moveMouse(glm::vec2 position) { m_state.mousePosition = position; }
    void pressMouse(int button);
    void releaseMouse(int button);
    // Wheel notches, forward positive; they add up until the next sample.
    void scroll(float notches) { m_state.wheel.y += notches; }

    void touchDown(int id, glm::vec2 position);
    void touchMove(int id, glm::vec2 position);
    void touchUp(int id);
    void touchCancel(int id);

    void pressKey(Key key);
    void releaseKey(Key key);
    // UTF-8 text typed before the next sample.
    void type(std::string_view utf8) { m_state.text += utf8; }

private:
    RawInput::Contact* contact(int id);
    void lift(int id, bool cancelled);

    RawInput m_state;
};

} // namespace engine
