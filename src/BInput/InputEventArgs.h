#pragma once
// The pointer and axis events of the input processor (InputProcessor.h) and the ids they carry.
//
// Pointer ids are bit flags: mouse button n is bit n (PointerID0 the primary button, PointerID1
// the secondary one). A two-finger touch drag is reported as PointerID1, like a drag with the
// secondary button, so that every listener pans with it the same way.

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

namespace Brenvik::BInput {

enum class EPointerSource { PointerSourceMouse = 0, PointerSourceTouch = 1, PointerSourceAxis = 2 };

enum EPointerID : int {
    PointerIDNone = 0,
    PointerID0 = 1,
    PointerID1 = 2,
    PointerID2 = 4,
    PointerID3 = 8,
    PointerID4 = 16,
};

const char* EPointerSourceName(EPointerSource source);
// The names of the flags in a set joined by ", " ("PointerIDNone" for none).
std::string EPointerIDNames(int ids);

class PointerDownEventArgs {
public:
    PointerDownEventArgs(EPointerID idActive, int idsDown, EPointerSource source,
                         glm::vec2 position)
        : _iIDActive(idActive), _iIDs(idsDown), _pointerSource(source),
          _v2PositionPointer(position) {}

    glm::vec2 PositionPointer() const { return _v2PositionPointer; }

    EPointerID _iIDActive;
    int _iIDs;
    EPointerSource _pointerSource;
    glm::vec2 _v2PositionPointer;
    engine::Ref<engine::SceneObject> _objectConsumer;
};

class PointerUpEventArgs {
public:
    PointerUpEventArgs(EPointerID idActive, int idsDown, bool isClick, EPointerSource source,
                       glm::vec2 position)
        : _iIDActive(idActive), _iIDs(idsDown), _bIsClick(isClick), _pointerSource(source),
          _v2PositionPointer(position) {}

    int IDs() const { return _iIDs; }
    bool IsClick() const { return _bIsClick; }
    glm::vec2 PositionPointer() const { return _v2PositionPointer; }

    EPointerID _iIDActive;
    int _iIDs;
    bool _bIsClick;
    EPointerSource _pointerSource;
    glm::vec2 _v2PositionPointer;
    engine::Ref<engine::SceneObject> _objectConsumer;
};

class PointerDragEventArgs {
public:
    PointerDragEventArgs(EPointerID idActive, int idsDown, glm::vec2 delta, glm::vec2 deltaAxis,
                         glm::vec3 startPosition, glm::vec3 currentPosition, EPointerSource source)
        : _iIDActive(idActive), _iIDs(idsDown), _v2Delta(delta), _v2DeltaAxis(deltaAxis),
          _v2PositionDragStart(startPosition), _currentMouseOrTouchPosition(currentPosition),
          _pointerSource(source) {}

    int IDs() const { return _iIDs; }
    // The previous position minus the current one, pixels.
    glm::vec2 Delta() const { return _v2Delta; }
    glm::vec3 PositionDragStart() const { return _v2PositionDragStart; }
    glm::vec3 currentMouseOrTouchPosition() const { return _currentMouseOrTouchPosition; }
    EPointerSource Source() const { return _pointerSource; }
    // For the debug display only.
    std::string ToString() const;

    EPointerID _iIDActive;
    int _iIDs;
    glm::vec2 _v2Delta;
    glm::vec2 _v2DeltaAxis;
    glm::vec3 _v2PositionDragStart;
    glm::vec3 _currentMouseOrTouchPosition;
    EPointerSource _pointerSource;
    engine::Ref<engine::SceneObject> _objectConsumer;
};

class AxisEventArgs {
public:
    AxisEventArgs(std::string axisName, float value)
        : _sAxisName(std::move(axisName)), _fValue(value) {}

    float FValue() const { return _fValue; }

    std::string _sAxisName;
    float _fValue;
    engine::Ref<engine::SceneObject> _objectConsumer;
};

} // namespace Brenvik::BInput
