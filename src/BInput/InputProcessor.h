#pragma once
// The scene's pointer input processor: turns the frame's mouse and touch input into pointer
// down, pointer up (with a click flag), pointer drag and named axis events.
//
//     auto* processor =
//     BUtilities::SingletonComponentNullableInconstant<InputProcessor>::Instance();
//     processor->RegisterPointerDrag(this, [this](InputProcessor&, const PointerDragEventArgs& e) {
//         orbit(e.Delta());
//     });
//     processor->RegisterAxis("Mouse ScrollWheel", this, [this](auto&, const AxisEventArgs& e) {
//         zoom(e.FValue());
//     });
//     processor->UnregisterPointerDrag(this); // when done, e.g. in onDestroy
//
// Listeners are identified by an owner pointer; registering an owner again replaces its
// listener (and moves it to the end), so nobody is called twice for one event. Each scene has
// its own processor; listeners register again after a scene change.
//
// Every frame, in onUpdate:
// - Pointer step. A press starts with the first finger, or with a mouse button while no finger
//   is down, and ends when that finger is lifted (or cancelled by the platform: then the release
//   is never a click) or when the last mouse button is released. Drags are reported once the
//   path travelled since the press reaches _fClickMouseThreshhold of the screen (one frame after
//   it is reached); a release is a click if no drag was reported and the travel stayed below it.
//   With two fingers down the drag follows their midpoint and is reported as PointerID1 (the
//   pan of a secondary-button drag); a press that had two fingers is never a click; adding or
//   lifting the second finger does not make the pointer jump.
// - Axis step. Every bound axis with a value other than 0 raises its listeners; while two or
//   more fingers are down, "Mouse ScrollWheel" listeners also get the pinch: from the second
//   frame of a pinch, touchInputZoomSmoothFactor × (1 − previous spacing / current spacing) for
//   each frame whose change exceeds a small dead zone. Spreading the fingers is positive, like
//   the wheel turned forward, and a pinch that doubles the spacing sums to about 0.5.
//
// Pixels have their origin bottom left (engine/input/Input.h). Drag Delta is the previous
// position minus the current one: moving right gives a negative x.

#include "BInput/InputEventArgs.h"
#include "BUtilities/SingletonComponentNullableInconstant.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

#include <array>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Brenvik::BInput {

class InputProcessor : public BUtilities::SingletonComponentNullableInconstant<InputProcessor> {
public:
    using PointerDownEvent = std::function<void(InputProcessor&, const PointerDownEventArgs&)>;
    using PointerUpEvent = std::function<void(InputProcessor&, const PointerUpEventArgs&)>;
    using PointerDragEvent = std::function<void(InputProcessor&, const PointerDragEventArgs&)>;
    using AxisEvent = std::function<void(InputProcessor&, const AxisEventArgs&)>;

    static constexpr const char* kScrollWheel = "Mouse ScrollWheel";

    const char* typeName() const override { return "InputProcessor"; }

    void RegisterPointerDown(const void* owner, PointerDownEvent listener);
    void UnregisterPointerDown(const void* owner);
    void RegisterPointerUp(const void* owner, PointerUpEvent listener);
    void UnregisterPointerUp(const void* owner);
    void RegisterPointerDrag(const void* owner, PointerDragEvent listener);
    void UnregisterPointerDrag(const void* owner);
    void RegisterAxis(const std::string& axisName, const void* owner, AxisEvent listener);
    // Removes the owner's listener of the axis; the name goes when it has none left.
    void UnregisterAxis(const std::string& axisName, const void* owner);
    bool IsAxisBound(const std::string& axisName) const;

    // Whether the travel since the press is below the click threshold.
    bool IsClick() const;

    void CheckPointerInput();
    void CheckAxisInput();

    // Settings.
    engine::Ref<engine::ui::Text> debugDisplay;
    bool debugPointerInput = false;
    bool debugAxisInput = false;
    float _fClickMouseThreshhold = 0.015f; // fraction of the screen
    int MouseButtonCount = 3;
    float touchInputZoomSmoothFactor = 1.0f;

    // The owner of the drag in progress; set by listeners, cleared at pointer up.
    engine::Ref<engine::SceneObject> currentDragObject;

    // Press state, readable for tools and tests.
    glm::vec2 _v2InputTravel{0.0f};
    glm::vec2 _v2InputPositionLast{0.0f};
    glm::vec3 _v2InputStartPosition{0.0f};
    glm::vec3 currentMouseOrTouchPosition{0.0f};
    bool draggingStart = false;
    bool startDragEvents = false;
    bool pointerUpReady = false;
    bool anyMouseDown = false;
    bool wasTouchZoomingLastFrame = false;
    std::array<glm::vec2, 2> lastTouchZoomPositions{};

protected:
    void onUpdate() override;
    void onDestroy() override;

private:
    template <class F>
    struct Listeners {
        std::vector<std::pair<const void*, F>> entries;
        void add(const void* owner, F listener);
        void remove(const void* owner);
        bool empty() const { return entries.empty(); }
        template <class Args>
        void raise(InputProcessor& sender, const Args& args) const;
    };

    enum class PressKind { None, Touch, Mouse };

    void pressTouchOrMouse();
    void raiseDown(EPointerID active, int ids, EPointerSource source, glm::vec2 position);
    void raiseUp(EPointerID active, int ids, bool isClick, EPointerSource source,
                 glm::vec2 position);
    void showPointerDebug(const PointerDragEventArgs* drag, glm::vec2 delta) const;

    Listeners<PointerDownEvent> _onPointerDown;
    Listeners<PointerUpEvent> _onPointerUp;
    Listeners<PointerDragEvent> _onPointerDrag;
    std::vector<std::pair<std::string, Listeners<AxisEvent>>> _dicAxisBindings;

    PressKind _pressKind = PressKind::None;
    int _iFingersLast = 0;     // fingers followed by the press in the previous frame (1 or 2)
    glm::vec2 _v2TouchLast{0}; // the first finger's last position while pressed
};

} // namespace Brenvik::BInput
