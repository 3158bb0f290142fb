#include "BInput/InputHelper.h"

#include "engine/input/Input.h"

namespace Brenvik::BInput {

int InputHelper::MouseButtonsDownPointerIDs(int mouseButtonCount) {
    const engine::Input* input = engine::Input::current();
    int ids = PointerIDNone;
    for (int button = 0; input && button < mouseButtonCount; ++button) {
        if (input->mouseButton(button)) {
            ids |= MouseButtonToPointerID(button);
        }
    }
    return ids;
}

glm::vec2 InputHelper::GetPointerPosition(EPointerSource inputSource, bool /*average*/) {
    const engine::Input* input = engine::Input::current();
    if (!input) {
        return glm::vec2(0.0f);
    }
    switch (inputSource) {
    case EPointerSource::PointerSourceTouch:
        return input->touches().empty() ? glm::vec2(0.0f) : input->touches().front().position;
    case EPointerSource::PointerSourceMouse:
        return input->mousePosition();
    case EPointerSource::PointerSourceAxis:
        break;
    }
    return glm::vec2(0.0f);
}

glm::vec2 InputHelper::PixelToScreenSizeRelative(glm::vec2 delta) {
    const engine::Input* input = engine::Input::current();
    const glm::vec2 size = input ? input->screenSize() : glm::vec2(0.0f);
    return {size.x > 0.0f ? delta.x / size.x : 0.0f, size.y > 0.0f ? delta.y / size.y : 0.0f};
}

} // namespace Brenvik::BInput
