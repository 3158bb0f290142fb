#pragma once
// Small helpers over the current frame's input (engine::Input::current()): pointer ids of the
// mouse buttons held, the pointer position, and pixel distances as fractions of the screen.
// Without an input every query reads as nothing held, position zero.
//
//     glm::vec2 rel = InputHelper::PixelToScreenSizeRelative(e.Delta()); // 0.5: half the screen

#include "BInput/InputEventArgs.h"

#include <glm/vec2.hpp>

namespace Brenvik::BInput {

struct InputHelper {
    static int MouseButtonToPointerID(int value) { return 1 << value; }
    // Bit n for every mouse button n < mouseButtonCount that is held now.
    static int MouseButtonsDownPointerIDs(int mouseButtonCount);
    static bool PointerIDsContainID(int ids, int id) { return (ids & id) != 0; }
    // Touch: the first touch (zero without one); mouse: the mouse position; otherwise zero.
    static glm::vec2 GetPointerPosition(EPointerSource inputSource, bool average = false);
    // Divided per axis by the screen size (the display in full screen, else the window); an axis
    // of unknown size gives 0.
    static glm::vec2 PixelToScreenSizeRelative(glm::vec2 delta);
};

} // namespace Brenvik::BInput
