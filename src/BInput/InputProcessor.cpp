#include "BInput/InputProcessor.h"

#include "BInput/InputHelper.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Brenvik::BInput {

namespace {

// Pinch changes below this fraction of the finger spacing are jitter.
constexpr float kPinchDeadZone = 0.001f;

bool isDown(const engine::Touch& touch) {
    return touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Cancelled;
}

} // namespace

// ---- listener lists

template <class F>
void InputProcessor::Listeners<F>::add(const void* owner, F listener) {
    remove(owner);
    entries.emplace_back(owner, std::move(listener));
}

template <class F>
void InputProcessor::Listeners<F>::remove(const void* owner) {
    std::erase_if(entries, [&](const auto& entry) { return entry.first == owner; });
}

template <class F>
template <class Args>
void InputProcessor::Listeners<F>::raise(InputProcessor& sender, const Args& args) const {
    // A copy: listeners may register or unregister while they run.
    const auto snapshot = entries;
    for (const auto& item : snapshot) {
        const void* owner = item.first;
        const bool stillThere = std::any_of(entries.begin(), entries.end(),
                                            [owner](const auto& e) { return e.first == owner; });
        if (stillThere && item.second) {
            item.second(sender, args);
        }
    }
}

void InputProcessor::RegisterPointerDown(const void* owner, PointerDownEvent listener) {
    _onPointerDown.add(owner, std::move(listener));
}
void InputProcessor::UnregisterPointerDown(const void* owner) {
    _onPointerDown.remove(owner);
}
void InputProcessor::RegisterPointerUp(const void* owner, PointerUpEvent listener) {
    _onPointerUp.add(owner, std::move(listener));
}
void InputProcessor::UnregisterPointerUp(const void* owner) {
    _onPointerUp.remove(owner);
}
void InputProcessor::RegisterPointerDrag(const void* owner, PointerDragEvent listener) {
    _onPointerDrag.add(owner, std::move(listener));
}
void InputProcessor::UnregisterPointerDrag(const void* owner) {
    _onPointerDrag.remove(owner);
}

void InputProcessor::RegisterAxis(const std::string& axisName, const void* owner,
                                  AxisEvent listener) {
    for (auto& [name, listeners] : _dicAxisBindings) {
        if (name == axisName) {
            listeners.add(owner, std::move(listener));
            return;
        }
    }
    _dicAxisBindings.emplace_back(axisName, Listeners<AxisEvent>{});
    _dicAxisBindings.back().second.add(owner, std::move(listener));
}

void InputProcessor::UnregisterAxis(const std::string& axisName, const void* owner) {
    for (auto it = _dicAxisBindings.begin(); it != _dicAxisBindings.end(); ++it) {
        if (it->first == axisName) {
            it->second.remove(owner);
            if (it->second.empty()) {
                _dicAxisBindings.erase(it);
            }
            return;
        }
    }
}

bool InputProcessor::IsAxisBound(const std::string& axisName) const {
    return std::any_of(_dicAxisBindings.begin(), _dicAxisBindings.end(),
                       [&](const auto& binding) { return binding.first == axisName; });
}

bool InputProcessor::IsClick() const {
    return glm::length(_v2InputTravel) < _fClickMouseThreshhold;
}

// ---- the frame

void InputProcessor::onUpdate() {
    CheckPointerInput();
    CheckAxisInput();
}

void InputProcessor::onDestroy() {
    _onPointerDown.entries.clear();
    _onPointerUp.entries.clear();
    _onPointerDrag.entries.clear();
    _dicAxisBindings.clear();
}

void InputProcessor::raiseDown(EPointerID active, int ids, EPointerSource source,
                               glm::vec2 position) {
    if (!_onPointerDown.empty()) {
        _onPointerDown.raise(*this, PointerDownEventArgs(active, ids, source, position));
    }
}

void InputProcessor::raiseUp(EPointerID active, int ids, bool isClick, EPointerSource source,
                             glm::vec2 position) {
    if (!_onPointerUp.empty()) {
        currentDragObject = {};
        _onPointerUp.raise(*this, PointerUpEventArgs(active, ids, isClick, source, position));
    }
}

void InputProcessor::CheckPointerInput() {
    const engine::Input* input = engine::Input::current();
    if (!input) {
        return;
    }
    const std::vector<engine::Touch>& touches = input->touches();
    const bool touched = !touches.empty();
    // Mouse buttons count only while no finger is down (a finger also reads as button 0).
    // The press's button: the lowest that went down this frame, else the lowest held.
    anyMouseDown = false;
    int mouseActive = -1;
    for (int button = 0; !touched && button < MouseButtonCount; ++button) {
        if (input->mouseButton(button)) {
            const bool fresh = input->mouseButtonDown(button);
            if (!anyMouseDown || (fresh && !input->mouseButtonDown(mouseActive))) {
                mouseActive = button;
            }
            anyMouseDown = true;
        }
    }
    const int idsHeld = InputHelper::MouseButtonsDownPointerIDs(MouseButtonCount);

    // 1. Press.
    if (!draggingStart && touched && isDown(touches.front())) {
        draggingStart = true;
        pointerUpReady = true;
        _pressKind = PressKind::Touch;
        _iFingersLast = 1;
        _v2TouchLast = touches.front().position;
        _v2InputPositionLast = _v2TouchLast;
        _v2InputStartPosition = glm::vec3(_v2TouchLast, 0.0f);
        raiseDown(PointerID0, idsHeld, EPointerSource::PointerSourceTouch, _v2TouchLast);
    } else if (!draggingStart && anyMouseDown) {
        draggingStart = true;
        pointerUpReady = true;
        _pressKind = PressKind::Mouse;
        _iFingersLast = 1;
        _v2InputPositionLast = input->mousePosition();
        _v2InputStartPosition = glm::vec3(_v2InputPositionLast, 0.0f);
        raiseDown(static_cast<EPointerID>(InputHelper::MouseButtonToPointerID(mouseActive)),
                  idsHeld, EPointerSource::PointerSourceMouse, _v2InputPositionLast);
    }

    // 2. Release: the first finger lifted or cancelled (or gone), or the last button released.
    if (draggingStart && _pressKind == PressKind::Touch && (!touched || !isDown(touches.front()))) {
        const bool cancelled = !touched || touches.front().phase == engine::TouchPhase::Cancelled;
        draggingStart = false;
        _pressKind = PressKind::None;
        _v2InputPositionLast = _v2TouchLast;
        const bool isClick = !cancelled && pointerUpReady && IsClick();
        raiseUp(PointerID0, idsHeld, isClick, EPointerSource::PointerSourceTouch, _v2TouchLast);
    } else if (draggingStart && _pressKind == PressKind::Mouse && !anyMouseDown) {
        draggingStart = false;
        _pressKind = PressKind::None;
        int released = 0;
        for (int button = 0; button < MouseButtonCount; ++button) {
            if (input->mouseButtonUp(button)) {
                released = button;
                break;
            }
        }
        const bool isClick = pointerUpReady && IsClick();
        raiseUp(static_cast<EPointerID>(InputHelper::MouseButtonToPointerID(released)), idsHeld,
                isClick, EPointerSource::PointerSourceMouse, input->mousePosition());
    }

    // 3. Drag latch, on the travel as it stood before this frame's movement.
    if (draggingStart && !IsClick()) {
        startDragEvents = true;
    }

    // 4. While pressed.
    if (draggingStart) {
        glm::vec2 current = input->mousePosition();
        int fingers = 1;
        int dragIds = idsHeld;
        if (_pressKind == PressKind::Touch) {
            current = _v2TouchLast = touches.front().position;
            if (touches.size() >= 2 && isDown(touches[1])) {
                // Two fingers: their midpoint pans, and the press can no longer be a click.
                fingers = 2;
                current = (touches[0].position + touches[1].position) * 0.5f;
                dragIds = PointerID1;
                pointerUpReady = false;
            }
        }
        if (fingers != _iFingersLast) {
            _v2InputPositionLast = current; // a finger came or went: no jump
            _iFingersLast = fingers;
        }
        currentMouseOrTouchPosition = glm::vec3(current, 0.0f);
        const glm::vec2 delta = _v2InputPositionLast - current;
        _v2InputTravel += InputHelper::PixelToScreenSizeRelative(glm::abs(delta));
        _v2InputPositionLast = current;
        const glm::vec2 deltaAxis(input->axis("Mouse X"), input->axis("Mouse Y"));
        const PointerDragEventArgs args(PointerID0, dragIds, delta, deltaAxis,
                                        _v2InputStartPosition, currentMouseOrTouchPosition,
                                        EPointerSource::PointerSourceMouse);
        if (!_onPointerDrag.empty() && startDragEvents) {
            pointerUpReady = false;
            _onPointerDrag.raise(*this, args);
        }
        showPointerDebug(&args, delta);
    } else {
        // 5. Not pressed.
        _v2InputTravel = glm::vec2(0.0f);
        startDragEvents = false;
        _iFingersLast = 0;
        showPointerDebug(nullptr, glm::vec2(0.0f));
    }
}

void InputProcessor::CheckAxisInput() {
    const engine::Input* input = engine::Input::current();
    if (!input || _dicAxisBindings.empty()) {
        return;
    }
    std::vector<const engine::Touch*> fingers;
    for (const engine::Touch& touch : input->touches()) {
        if (isDown(touch)) {
            fingers.push_back(&touch);
        }
    }
    std::string debug;
    // Names first: listeners may change the bindings while they run.
    std::vector<std::string> names;
    for (const auto& binding : _dicAxisBindings) {
        names.push_back(binding.first);
    }
    bool pinching = false;
    auto raise = [&](const std::string& name, float value) {
        for (const auto& binding : _dicAxisBindings) {
            if (binding.first == name) {
                binding.second.raise(*this, AxisEventArgs(name, value));
                return;
            }
        }
    };
    for (const std::string& name : names) {
        const float value = input->axis(name);
        if (value != 0.0f) {
            raise(name, value);
        }
        if (debugAxisInput) {
            debug += name + " - " + std::to_string(value) + "\n";
        }
        if (name != kScrollWheel || fingers.size() < 2) {
            continue;
        }
        pinching = true;
        const std::array<glm::vec2, 2> now{fingers[0]->position, fingers[1]->position};
        if (!wasTouchZoomingLastFrame) {
            lastTouchZoomPositions = now;
            wasTouchZoomingLastFrame = true;
            debug += "StartTouchZoom\n";
            continue;
        }
        const float before = glm::distance(lastTouchZoomPositions[0], lastTouchZoomPositions[1]);
        const float spacing = glm::distance(now[0], now[1]);
        lastTouchZoomPositions = now;
        if (before <= 0.0f || spacing <= 0.0f) {
            continue;
        }
        const float zoom = touchInputZoomSmoothFactor * (1.0f - before / spacing);
        debug += "TouchZoom: " + std::to_string(zoom) + "\n";
        if (std::abs(zoom) > kPinchDeadZone) {
            raise(kScrollWheel, zoom);
        }
    }
    if (!pinching) {
        wasTouchZoomingLastFrame = false;
        debug += fingers.size() == 1 ? "endTouchZoom1\n" : "endTouchZoom2\n";
    }
    if (debugDisplay && debugAxisInput) {
        debugDisplay->setText("TouchCount: " + std::to_string(input->touchCount()) + "\n" + debug);
    }
}

void InputProcessor::showPointerDebug(const PointerDragEventArgs* drag, glm::vec2 delta) const {
    if (!debugDisplay || !debugPointerInput) {
        return;
    }
    const engine::Input* input = engine::Input::current();
    const std::string flags = " draggingStart: " + std::to_string(draggingStart) +
                              " pointerUpReady: " + std::to_string(pointerUpReady);
    const std::string travel = " travDis: " + std::to_string(glm::length(_v2InputTravel));
    if (drag) {
        debugDisplay->setText(drag->ToString() + travel + " delta: " + std::to_string(delta.x) +
                              ", " + std::to_string(delta.y) + flags);
    } else {
        debugDisplay->setText("Mouse down: " + std::to_string(anyMouseDown) + " touchCnt: " +
                              std::to_string(input ? input->touchCount() : 0) + travel + flags);
    }
}

} // namespace Brenvik::BInput
