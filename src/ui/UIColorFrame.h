#pragma once
// On a swatch: an outline that can be switched on, so that a light swatch stays visible on a
// light background.
//
//     auto& frame = swatch.addComponent<UIColorFrame>();
//     frame.outline = &ring;
//     frame.SetOutline(true);

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Image;
}

namespace Brenvik::UI {

class UIColorFrame : public engine::Component {
public:
    engine::Ref<engine::SceneObject> outline;
    engine::Ref<engine::ui::Image>
        swatchImage; // what shows the colour (the swatch's own image when unset)

    void SetOutline(bool on);
    bool OutlineOn() const;

    const char* typeName() const override { return "UIColorFrame"; }
};

} // namespace Brenvik::UI
