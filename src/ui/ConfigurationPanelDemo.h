#pragma once
// A column of option panels filled from example records (a sofa's upholstery colours, its legs
// with a dependent finish panel, and its dimensions), for showing the panels in the app and in
// tests without an article.
//
//     engine::SceneObject& column = ...;   // a RectTransform under a canvas, the column's size
//     UIConfigurationMenu& menu = BuildDemoPanelColumn(column);
//     menu.onChangedItem().addListener([](const std::string& panel, const std::string& item) {});
//
// The panels: "fabric" (colours, "chalk" white and "sand" selected), "legs" (list: "oak"
// selected, "steel" unavailable, "oak" opens "finish"), "finish" (dependent list) and "size"
// (steppers: width 160–220 cm, depth 90/100 cm, height only 82 cm).

#include "Zelvar/Menu/MenuPanels.h"

namespace engine {
class SceneObject;
}

namespace Brenvik::UI {

class UIConfigurationMenu;

// The example records.
std::vector<Zelvar::UIColorItem> DemoColorItems();
std::vector<Zelvar::UITextItem> DemoLegItems();
Zelvar::UIScaleGroups DemoScaleGroups();

// Makes the container a panel column with a UIConfigurationMenu and fills it (see above).
UIConfigurationMenu& BuildDemoPanelColumn(engine::SceneObject& container, bool webLayout = false);

} // namespace Brenvik::UI
