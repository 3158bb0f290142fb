#pragma once
// Ends the 3D view at the upper edge of the bottom UI panel: the current camera's viewport keeps
// x and width from the scene and gets y and height from the panel's height, and follows changes
// of the screen height (a device rotation) two frames later, once the UI layout has settled.
//
// The panel is any component on the panel's object that tells its layout height (UIPanelHeight),
// so this stays independent of the UI toolkit.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec4.hpp>

namespace Brenvik::BCamera {

class UIPanelHeight {
public:
    virtual ~UIPanelHeight() = default;
    // The panel's layout height before its world scale, UI units (the size delta's height).
    virtual float SizeDeltaHeight() const = 0;
};

class ViewportRectMod : public engine::Component {
public:
    const char* typeName() const override { return "ViewportRectMod"; }

    // Sets the viewport now (the routine calls it two frames after a height change).
    void SetRect();

    glm::vec4 _rectViewport{0.0f, 0.0f, 1.0f, 1.0f}; // x, y, width, height; origin bottom left
    engine::Ref<engine::SceneObject> _rectTransformUIMainPanel;
    int _iHeight = 0;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void restart();
};

} // namespace Brenvik::BCamera
