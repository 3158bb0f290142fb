#pragma once
// Decorations of a panel object that show its place on the open menu path.
//
// SO_MenuColors is a shared colour table (one colour per depth). UIMenuItem has an arrow (a
// text or image) that marks a panel of an option menu, pointing up to the panel it depends on;
// UISwitchableTitle is a UIMenuItem whose background takes the colour of its depth:
//
//     auto colors = std::make_shared<SO_MenuColors>();
//     colors->_menuColors = {white, paleGrey, grey};
//     title.backgroundColors = colors;
//     title.txtArrow = &arrowImage;
//     title.imgBackgroundColor = &cardImage;
//     title.IsDependant(true);       // shows the arrow
//     title.CurrentHierarchy(1);     // background paleGrey, arrow white (the parent's colour)
//
// When it starts (or on its first call, whichever comes first) the arrow takes the table's last
// colour and is hidden.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec4.hpp>
#include <memory>
#include <vector>

namespace engine {
class SceneObject;
}
namespace engine::ui {
class Graphic;
class Image;
} // namespace engine::ui

namespace Brenvik::UI {

// The colour-list asset of the menus: colours by depth on the open path.
struct SO_MenuColors {
    std::vector<glm::vec4> _menuColors;
};

class UIMenuItem : public engine::Component {
public:
    engine::Ref<engine::ui::Graphic> txtArrow;
    std::shared_ptr<SO_MenuColors> backgroundColors;

    // Shows the arrow for a panel that belongs to an option menu, hides it otherwise.
    void IsDependant(bool flag);
    // The arrow gets colour number index of the table; other indices change nothing.
    void SetArrowColor(int index);

    const char* typeName() const override { return "UIMenuItem"; }

protected:
    void onStart() override;
    void Initialise();
    int ColorCount() const;
    glm::vec4 ColorAt(int index) const;

private:
    bool _initialised = false;
};

class UISwitchableTitle : public UIMenuItem {
public:
    engine::Ref<engine::ui::Image> imgBackgroundColor;
    engine::Ref<engine::SceneObject> outline; // the background's outline, switched off by depth

    // With a = min(count − 1, index): the background takes colour a, the arrow colour a − 1
    // (colour 0 at depth 0), and the outline is switched off.
    void CurrentHierarchy(int index);

    const char* typeName() const override { return "UISwitchableTitle"; }
};

} // namespace Brenvik::UI
