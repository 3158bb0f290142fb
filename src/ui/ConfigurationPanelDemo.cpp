/*
 * Supplies fixed sample records and turns a container into a filled option menu. The column layout
 * goes on first, then the menu component with its parent and templates, then the panels, and last
 * the starting choices, which refer to panels and items by the ids given when the panels were
 * created.
 */
#include "ui/ConfigurationPanelDemo.h"

#include "engine/core/SceneObject.h"
#include "ui/ConfigurationPanelTemplates.h"
#include "ui/UIConfigurationMenu.h"

namespace Brenvik::UI {

namespace {

// Splits 0xRRGGBB into opaque channels from 0 to 1: for 0xD8C3A0 red is 216 / 255, about 0.847.
// Bits above the lowest 24 are ignored.
glm::vec4 Rgb(int hex) {
    return {((hex >> 16) & 255) / 255.0f, ((hex >> 8) & 255) / 255.0f, (hex & 255) / 255.0f, 1.0f};
}

} // namespace

std::vector<Zelvar::UIColorItem> DemoColorItems() {
    return {
        {"chalk", "Chalk", Rgb(0xF7F5F0), nullptr},
        {"sand", "Sand", Rgb(0xD8C3A0), nullptr},
        {"clay", "Clay", Rgb(0xB5694A), nullptr},
        {"moss", "Moss", Rgb(0x6D7A4E), nullptr},
        {"fjord", "Fjord", Rgb(0x4A6C8C), nullptr},
        {"slate", "Slate", Rgb(0x5B5F66), nullptr},
        {"aubergine", "Aubergine", Rgb(0x5A3A4C), nullptr},
        {"ink", "Ink", Rgb(0x23262B), nullptr},
    };
}

std::vector<Zelvar::UITextItem> DemoLegItems() {
    return {{"oak", "Oak, natural"}, {"walnut", "Walnut"}, {"steel", "Black steel"}};
}

Zelvar::UIScaleGroups DemoScaleGroups() {
    // The widths stand out of numeric order, so a position in the list says nothing about size.
    return {
        {"Width",
         {{"w220", "220 cm", "220", true},
          {"w160", "160 cm", "160", true},
          {"w200", "200 cm", "200", true},
          {"w180", "180 cm", "180", true}}},
        {"Depth", {{"d90", "90 cm", "90", true}, {"d100", "100 cm", "100", true}}},
        {"Height", {{"h82", "82 cm", "82", true}}},
    };
}

UIConfigurationMenu& BuildDemoPanelColumn(engine::SceneObject& container, bool webLayout) {
    PreparePanelColumn(container);
    auto& menu = container.addComponent<UIConfigurationMenu>();
    menu.parentContent = &container;
    menu.templates = DefaultPanelTemplates(webLayout);

    menu.CreateColorPanel("fabric", "Upholstery", DemoColorItems());
    menu.CreateListPanel("legs", "Legs", DemoLegItems());
    menu.ItemHasDependencies("legs", "oak", true);
    menu.CreateListPanel("finish", "Oak finish", {{"oiled", "Oiled"}, {"lacquered", "Lacquered"}});
    menu.MenupanelIsDependant("finish", true);
    menu.CreateScalingPanel("size", "Dimensions", DemoScaleGroups());

    // The ids must match those used above. "size" takes three selections, one for each of its
    // groups: width, depth and height.
    menu.SelectPanelItem("fabric", "sand", true);
    menu.SelectPanelItem("legs", "oak", true);
    menu.ActivatePanelItem("legs", "steel", false);
    menu.SelectPanelItem("finish", "oiled", true);
    menu.SelectPanelItem("size", "w200", true);
    menu.SelectPanelItem("size", "d90", true);
    menu.SelectPanelItem("size", "h82", true);
    return menu;
}

} // namespace Brenvik::UI
