// UI widgets named in a scene file: fields by name, sprites from the library, editor-bound
// clicks, and bad pieces reported once each while the rest loads.

#include "UiTestRig.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;
using zelvar_ui_test::UiRig;

namespace {

constexpr const char* kMenu = R"({"objects": [{
    "name": "Menu",
    "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "fields": {"sortingOrder": 2}},
        {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
                                            "referenceResolution": [640, 360]}},
        {"type": "GraphicRaycaster"}
    ],
    "children": [
        {"name": "Panel", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
                                                 "sizeDelta": [0, 0]}},
            {"type": "Image", "fields": {"sprite": "panel", "type": "Sliced", "color": "#FF000080"}}
        ]},
        {"name": "Broken", "components": [
            {"type": "RectTransform"},
            {"type": "Image", "fields": {"sprite": "no-such-sprite", "color": "#00FF00"}}
        ]},
        {"name": "Title", "components": [
            {"type": "RectTransform"},
            {"type": "Text", "fields": {"m_text": "Hello", "fontSize": 24, "colour": "#FFFFFF"}}
        ]},
        {"id": "close", "name": "Close", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                                 "pivot": [0, 0], "sizeDelta": [100, 50]}},
            {"type": "Image", "id": "closeImage"},
            {"type": "Button", "fields": {
                "targetGraphic": {"ref": "closeImage"},
                "colors": {"pressedColor": "#808080", "fadeDuration": 0},
                "onClick": [{"target": {"ref": "close"}, "method": "SetActive", "argument": false}]
            }}
        ]}
    ]
}]})";

TEST(UiSceneFileTest, WidgetsLoadByNameAndEachBadPieceIsOneMessage) {
    ComponentRegistry registry;
    registerUiComponents(registry);
    SpriteLibrary::global().add(Sprite::solid("panel", 4, 4, {1, 1, 1, 1}));
    UiRig rig;
    CapturingLogSink log;
    const SceneReadResult result = readSceneText(rig.world, rig.world.activeScene(), kMenu,
                                                 "scenes/Menu.scene.json", registry);
    ASSERT_TRUE(result.parsed);
    EXPECT_EQ(result.errorCount, 2u) << log.dump();
    EXPECT_EQ(log.count(LogLevel::Error, "scenes/Menu.scene.json: objects[0].children[1]"), 1)
        << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "unknown sprite 'no-such-sprite'")) << log.dump();
    EXPECT_EQ(log.count(LogLevel::Error, "objects[0].children[2]"), 1) << log.dump();
    EXPECT_TRUE(log.contains(LogLevel::Error, "colour")) << log.dump();

    SceneObject* menu = rig.world.findByName("Menu");
    ASSERT_TRUE(menu);
    auto* canvas = menu->getComponent<Canvas>();
    canvas->update({1280, 720});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    auto* panel = rig.world.findByName("Panel")->getComponent<ui::Image>();
    ASSERT_TRUE(panel->sprite);
    EXPECT_EQ(panel->sprite->name, "panel");
    EXPECT_EQ(panel->type, ImageType::Sliced);
    EXPECT_FLOAT_EQ(panel->color.w, 128 / 255.0f);
    // The broken image still shows its colour.
    auto* broken = rig.world.findByName("Broken")->getComponent<ui::Image>();
    EXPECT_FALSE(broken->sprite);
    EXPECT_EQ(broken->color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(rig.world.findByName("Title")->getComponent<Text>()->text(), "Hello");

    SceneObject* close = rig.world.findByName("Close");
    rig.click({20, 20});
    EXPECT_FALSE(close->activeSelf()) << "the click ran the stored call";

    // Written back, the widgets keep their fields.
    const JsonTree written = writeScene(rig.world.activeScene(), registry);
    const std::string text = written.dump();
    EXPECT_NE(text.find("\"sprite\":\"panel\""), std::string::npos);
    EXPECT_NE(text.find("\"sortingOrder\":2"), std::string::npos);
    SpriteLibrary::global().clear();
}

} // namespace
