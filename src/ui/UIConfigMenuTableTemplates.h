#pragma once
// The table configurator's panel built in code: a white card with the price, the configuration
// buttons, the length and width fields (stepper and a field to type a size in, with a line that
// says why a typed size was not taken) and the swatch rows for top, frame and edge, wired to a
// UIConfigMenuTable.
//
//     TablePanelBinding binding;                        // the article's option-group IDs
//     binding.configurations = {{"ARV-F", "Fixed"}, {"ARV-X", "Extendable"}};
//     TablePanelParts parts = BuildTablePanel(world, canvasRoot, binding, &tracker);
//     parts.root->setActive(true);                      // refreshes from the selected article
//
// The card follows the size of the area it sits in (UIConfigMenuTableLayout): a card at the top
// right, as tall as its content, on a desktop, a narrower one on a tablet, a bottom sheet over the
// lower part of a phone's screen; its content scrolls when it does not fit. Sizes are canvas units.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class SceneObject;
class World;
} // namespace engine
namespace engine::ui {
class InputField;
class Text;
} // namespace engine::ui
namespace Brenvik::AR {
class GetSceneObject;
}

namespace Brenvik::UI {

class UIButtonSKU;
class UIColorController;
class UIConfigMenuTable;
class UISizeController;
class UISurfaceController;

struct TablePanelBinding {
    std::string length = "dilLength";
    std::string width = "diwWidth";
    std::string top = "matTop";
    std::string frame = "matBase";
    std::string edge = "geoEdge";
    std::vector<std::pair<std::string, std::string>> configurations; // (SKU, button label)
};

enum class TablePanelLayout { Phone, Tablet, Desktop };

// Phone below 600 units of width, tablet below 1024, desktop from there.
TablePanelLayout ChooseTablePanelLayout(glm::vec2 areaSize);

struct TablePanelParts {
    engine::SceneObject* root = nullptr; // the card (inactive after building)
    UIConfigMenuTable* table = nullptr;
    UISizeController* length = nullptr;
    UISizeController* width = nullptr;
    UISurfaceController* configurations = nullptr;
    std::vector<UIButtonSKU*> configurationButtons;
    UIColorController* top = nullptr;
    UIColorController* frame = nullptr;
    UIColorController* edge = nullptr;
    engine::ui::Text* price = nullptr;
};

// Builds the card under `area` (a RectTransform filling the space it may use). The card is left
// inactive; activate it once the article to configure is selected.
TablePanelParts BuildTablePanel(engine::World& world, engine::SceneObject& area,
                                const TablePanelBinding& binding, AR::GetSceneObject* selection);

// On the card: places it for the size of its parent whenever that size changes.
class UIConfigMenuTableLayout : public engine::Component {
public:
    TablePanelLayout Current() const { return _layout; }
    void Apply(TablePanelLayout layout);

    const char* typeName() const override { return "UIConfigMenuTableLayout"; }

protected:
    void onEnable() override;
    void onUpdate() override;

private:
    TablePanelLayout _layout = TablePanelLayout::Desktop;
    glm::vec2 _areaSize{-1.0f, -1.0f};
    float _contentHeight = -1.0f;
};

} // namespace Brenvik::UI
