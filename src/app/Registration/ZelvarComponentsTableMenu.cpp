// Registers the component types of the fixed-layout table configurator (its panel, size fields,
// button rows, swatch rows and the card's layout), and the swatch outline that its swatch
// templates carry (swatches are copies of a template, so its types must be known).
#include "BUI/UIMultiStateButton.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/UIColorFrame.h"
#include "ui/UIConfigMenuTable.h"
#include "ui/UIConfigMenuTableTemplates.h"
#include "ui/UIScalingMenu.h"

namespace Brenvik::Zelvar {

// Enters the table configurator's panel and the controls it is built from, so that scene data can
// link them and events can connect them. The panel has fields for its size, surface and colour
// controls, and most of the controls offer an onActiveElementChanged event as a field. Handler
// methods such as HandleOptionChanged are registered by name, which lets a control's event be
// bound to the panel in data and not in code. Two names of the swatch frame differ from their C++
// members, so the strings must be kept when members are renamed.
void RegisterTableMenuComponents(engine::ComponentRegistry& registry) {
    using namespace UI;

    // The panel's strUnit is a different member from the strUnit of UISizeController. Registration
    // does not connect the two, so a change of unit in the data has to be made in both places.
    registry.add<UIConfigMenuTable>("UIConfigMenuTable")
        .field("selectionScript", &UIConfigMenuTable::selectionScript)
        .field("txtPrice", &UIConfigMenuTable::txtPrice)
        .field("sizeFieldLength", &UIConfigMenuTable::sizeFieldLength)
        .field("sizeFieldWidth", &UIConfigMenuTable::sizeFieldWidth)
        .field("surfaceTable", &UIConfigMenuTable::surfaceTable)
        .field("colorTable", &UIConfigMenuTable::colorTable)
        .field("colorFrame", &UIConfigMenuTable::colorFrame)
        .field("colorEdge", &UIConfigMenuTable::colorEdge)
        .field("surfaceFrame", &UIConfigMenuTable::surfaceFrame)
        .field("surfaceEdge", &UIConfigMenuTable::surfaceEdge)
        .field("articleInstance", &UIConfigMenuTable::articleInstance)
        .field("strUnit", &UIConfigMenuTable::strUnit)
        .field("configurationSKU", &UIConfigMenuTable::configurationSKU)
        .method("UpdateItems", &UIConfigMenuTable::UpdateItems)
        .method("HandleOptionChanged", &UIConfigMenuTable::HandleOptionChanged)
        .method("HandleConfigurationChanged", &UIConfigMenuTable::HandleConfigurationChanged);
    // HandleTypedSize and HandleChangedItem are separate entries, which keeps typed input and
    // changes of the item apart when events are bound. The length and width fields of the panel
    // can be served by one type because optionName tells the instances apart.
    registry.add<UISizeController>("UISizeController")
        .field("optionName", &UISizeController::optionName)
        .field("scalingScript", &UISizeController::scalingScript)
        .field("inputField", &UISizeController::inputField)
        .field("txtMessage", &UISizeController::txtMessage)
        .field("strUnit", &UISizeController::strUnit)
        .field("strLabel", &UISizeController::strLabel)
        .field("onActiveElementChanged", &UISizeController::onActiveElementChanged)
        .method("HandleChangedItem", &UISizeController::HandleChangedItem)
        .method("HandleTypedSize", &UISizeController::HandleTypedSize);
    // The row links to a colour controller through colorCtrl and to the panel through configTable.
    // Both are set in data, so a row copied to another panel needs these links renewed.
    registry.add<UISurfaceController>("UISurfaceController")
        .field("btns", &UISurfaceController::btns)
        .field("colorCtrl", &UISurfaceController::colorCtrl)
        .field("useSKUasFilter", &UISurfaceController::useSKUasFilter)
        .field("configTable", &UISurfaceController::configTable)
        .field("currentSKU", &UISurfaceController::currentSKU)
        .field("onActiveElementChanged", &UISurfaceController::onActiveElementChanged)
        .method("SetSelected", &UISurfaceController::SetSelected)
        .method("UpdateElements", &UISurfaceController::UpdateElements)
        .method("HandleActiveSKU", &UISurfaceController::HandleActiveSKU);
    // Shares the name HandleActiveSKU with UISurfaceController but has no onActiveElementChanged
    // field in its chain. It takes an articleInstance link where the other row has configTable, so
    // the data of one does not fit the other.
    registry.add<UISurfaceGestellKante>("UISurfaceGestellKante")
        .field("btns", &UISurfaceGestellKante::btns)
        .field("articleInstance", &UISurfaceGestellKante::articleInstance)
        .field("colorCtrl", &UISurfaceGestellKante::colorCtrl)
        .method("HandleActiveSKU", &UISurfaceGestellKante::HandleActiveSKU);
    // justSelected is registered along with the settings, so a value in the scene data can reach
    // it as well.
    registry.add<UIButtonSKU>("UIButtonSKU")
        .field("strSKU", &UIButtonSKU::strSKU)
        .field("btn", &UIButtonSKU::btn)
        .field("justSelected", &UIButtonSKU::justSelected)
        .field("onActiveElementChanged", &UIButtonSKU::onActiveElementChanged)
        .method("SetSelected", &UIButtonSKU::SetSelected);
    // prefabColorItem is the template and parentContent the place for its copies; both are links
    // made in data.
    registry.add<UIColorController>("UIColorController")
        .field("prefabColorItem", &UIColorController::prefabColorItem)
        .field("parentContent", &UIColorController::parentContent)
        .field("txtColorName", &UIColorController::txtColorName)
        .field("optionName", &UIColorController::optionName)
        .field("tableScript", &UIColorController::tableScript)
        .field("justSelected", &UIColorController::justSelected)
        .field("onActiveElementChanged", &UIColorController::onActiveElementChanged)
        .method("UpdateColors", &UIColorController::UpdateColors)
        .method("SelectColor", &UIColorController::SelectColor);
    // Here the strings and the C++ names part: "outlineScript" stands for the member outline, and
    // "ActivateFrame" calls SetOutline. Data and bindings have to use the strings, so bringing
    // them into line with the members would break any that use the present names.
    registry.add<UIColorFrame>("UIColorFrame")
        .field("outlineScript", &UIColorFrame::outline)
        .field("swatchImage", &UIColorFrame::swatchImage)
        .method("ActivateFrame", &UIColorFrame::SetOutline);
    // The layout type has no registered fields or methods, so it takes part in a scene by its
    // presence and offers no settings through this entry.
    registry.add<UIConfigMenuTableLayout>("UIConfigMenuTableLayout");
}

} // namespace Brenvik::Zelvar
