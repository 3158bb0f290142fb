#pragma once
// Whether a UI element keeps a drag or a scroll at a screen position off the 3D view. The UI
// layer installs the blocker (its raycaster over the registered blocking elements); without one
// nothing blocks.
//
//     InputBlocking::SetBlocker(&uiRaycaster);          // and SetBlocker(nullptr) when it goes
//     if (!InputBlocking::BlockDrag(e.PositionPointer())) { startOrbit(); }
//
// Positions are pixels with the origin bottom left.

#include <glm/vec2.hpp>

namespace Brenvik::BInput {

class InputBlocker {
public:
    virtual ~InputBlocker() = default;
    virtual bool BlockDrag(glm::vec2 position) = 0;
    virtual bool BlockScroll(glm::vec2 position) = 0;
};

struct InputBlocking {
    static void SetBlocker(InputBlocker* blocker) { blockerSlot() = blocker; }
    static InputBlocker* Blocker() { return blockerSlot(); }
    static bool BlockDrag(glm::vec2 position) {
        return blockerSlot() && blockerSlot()->BlockDrag(position);
    }
    static bool BlockScroll(glm::vec2 position) {
        return blockerSlot() && blockerSlot()->BlockScroll(position);
    }

private:
    static InputBlocker*& blockerSlot() {
        static InputBlocker* blocker = nullptr;
        return blocker;
    }
};

} // namespace Brenvik::BInput
