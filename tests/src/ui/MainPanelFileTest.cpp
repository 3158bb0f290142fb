// The main panel wired in a scene file: its references read by id, its option rows copied from
// the file's own row template.

#include "PanelRig.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"
#include "ui/UIColorArrayAlign.h"
#include "ui/UIMainPanelContent.h"
#include "ui/UIOpenClosePropertyPanel.h"

#include <string>

using namespace Brenvik;
using paneltest::PanelWorld;

namespace {

// Reads a panel from scene text, copies it under the canvas and checks its links by what the
// components then do. A field such as {"ref": "price"} names an id declared elsewhere in the same
// text, on a component ("price") or on a whole object ("rows", "row"), and some refs stand before
// the id they point to. Row is the template the option rows are copied from, so it is inactive
// itself and carries its own refs to its two texts.
constexpr const char* kPanel = R"({
    "name": "MainPanel",
    "components": [
        {"type": "RectTransform"},
        {"type": "UIMainPanelContent", "fields": {
            "txtProductName": {"ref": "name"}, "txtPrice": {"ref": "price"},
            "parentConfigInfoContent": {"ref": "rows"}, "configItemTemplate": {"ref": "row"},
            "useUpperCase": true}},
        {"type": "UIOpenClosePropertyPanel", "fields": {
            "mainPanel": {"ref": "cardRect"}, "speed": 40, "_currentPanel": {"ref": "cardImage"}}}
    ],
    "children": [
        {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Text", "id": "name"}]},
        {"name": "Price", "components": [{"type": "RectTransform"},
                                         {"type": "Text", "id": "price"}]},
        {"name": "Card", "components": [{"type": "RectTransform", "id": "cardRect"},
                                        {"type": "Image", "id": "cardImage"}],
         "children": [{"name": "Grid", "components": [{"type": "RectTransform"},
             {"type": "GridLayoutGroup", "id": "grid"},
             {"type": "UIColorArrayAlign", "fields": {"gridLayout": {"ref": "grid"}}}]}]},
        {"name": "Rows", "id": "rows", "components": [{"type": "RectTransform"}]},
        {"name": "Row", "id": "row", "active": false, "components": [
            {"type": "RectTransform"},
            {"type": "UIMainPanelConfigItem", "fields": {
                "txtOptionName": {"ref": "rowName"}, "txtOptionValue": {"ref": "rowValue"},
                "TextUpperCase": true}}],
         "children": [
            {"name": "OptionName", "components": [{"type": "RectTransform"},
                                                  {"type": "Text", "id": "rowName"}]},
            {"name": "OptionValue", "components": [{"type": "RectTransform"},
                                                   {"type": "Text", "id": "rowValue"}]}]}
    ]
})";

} // namespace

TEST(MainPanelFile, ReferencesReadFromTheFileAndRowsComeFromItsTemplate) {
    PanelWorld w;
    auto panel = engine::ObjectTemplate::fromText(w.world, kPanel, "MainPanel");
    ASSERT_NE(panel, nullptr);
    engine::SceneObject* copy = engine::instantiate(*panel, &w.canvasObject.transform());
    ASSERT_NE(copy, nullptr);
    w.frame();
    auto* content = copy->getComponent<UI::UIMainPanelContent>();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->useUpperCase);
    // The file sets useUpperCase, so the name changes; the price has no letters and reads the same
    // with or without it.
    content->SetArticleName("Tisch Arvelund");
    content->SetPrice("899,00 €");
    EXPECT_EQ(content->txtProductName->text(), "TISCH ARVELUND");
    EXPECT_EQ(content->txtPrice->text(), "899,00 €");

    // Only TextUpperCase is set on the file's row, so a copied row raises its value and leaves its
    // name alone: Legs stays, Steel becomes STEEL.
    content->SetConfigPanel({"Top", "Legs"}, {"Ash", "Steel"});
    ASSERT_EQ(content->listConfigItems.size(), 2u);
    auto* row = content->listConfigItems[1]->getComponent<UI::UIMainPanelConfigItem>();
    EXPECT_EQ(row->txtOptionName->text(), "Legs");
    EXPECT_EQ(row->txtOptionValue->text(), "STEEL");
    // Addresses are compared, so a row placed under some other object named Rows would not pass.
    EXPECT_EQ(&content->listConfigItems[1]->transform().parent()->sceneObject(),
              content->parentConfigInfoContent.get());

    auto* drawer = copy->getComponent<UI::UIOpenClosePropertyPanel>();
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->speed, 40.0f);
    ASSERT_TRUE(drawer->mainPanel);
    // The ref gives the RectTransform itself; its owner's name tells which object it was read
    // from.
    EXPECT_EQ(drawer->mainPanel->sceneObject().name(), "Card");
    auto* align = copy->getComponentInChildren<UI::UIColorArrayAlign>();
    ASSERT_NE(align, nullptr);
    // The drawer component sits on the root, two levels above Grid, so the align component has to
    // look past Card to find it.
    EXPECT_TRUE(align->initialized) << "found the drawer above it";
}
