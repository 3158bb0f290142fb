#pragma once
// Canvases: the root of a UI tree. A canvas is drawn over the scene (screen overlay) or in the
// world on a plane (world space); a canvas scaler on the same object sets how canvas units map
// to screen pixels; canvas groups fade and disable whole subtrees.
//
//     SceneObject& root = world.createObject("Menu");
//     auto& canvas = root.addComponent<engine::ui::Canvas>();
//     auto& scaler = root.addComponent<engine::ui::CanvasScaler>();
//     scaler.uiScaleMode = engine::ui::ScaleMode::ScaleWithScreenSize;
//     scaler.referenceResolution = {1920, 1080};
//     scaler.matchWidthOrHeight = 0.5f;
//     canvas.update({1280, 720}, 96);  // scale factor, size, layout; the renderer does this
//
// Canvas::update() is what settles a canvas for a frame: it takes the screen size and density,
// works out the scale factor, and lays out the layout groups and size fitters of the tree (parents
// before children). The UI renderer and the event system call it each frame with the screen they
// draw on; tests call it directly. Between updates a canvas keeps its last screen.
//
// Canvas groups: the alpha of every group on the way up multiplies an element's colour; a group
// with interactable false makes the selectables below it non-interactable; blocksRaycasts false
// makes the graphics below it invisible to raycasts. ignoreParentGroups stops the walk there.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };
ENGINE_REFLECT_ENUM(RenderMode, ScreenSpaceOverlay, WorldSpace)

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;                  // higher is drawn later, on top, and hit first
    float referencePixelsPerUnit = 100.0f; // sprite pixels per canvas unit at scale 1 × 100

    // Settles the canvas for a screen of that many pixels and dots per inch (see above).
    void update(glm::vec2 screenPixels, float dpi = 96.0f);
    // update() at most once per frame for one screen: what the renderer and the event system
    // call, so that the second of them in a frame costs nothing.
    void settle(glm::vec2 screenPixels, float dpi);
    // Lays out the layout groups and size fitters of the tree now (what update() ends with).
    void rebuildLayout();

    float scaleFactor() const { return m_scaleFactor; }
    // The canvas's own size in canvas units: the screen divided by the scale factor for an
    // overlay, the RectTransform's size delta in world space.
    glm::vec2 size() const;
    glm::vec2 screenPixels() const { return m_screen; }
    float dpi() const { return m_dpi; }
    bool isRootCanvas() const;

    // Enabled canvases of every world, in the order they were enabled; what renderers and the
    // event system walk (no allocation per frame).
    static const std::vector<Canvas*>& all();

    const char* typeName() const override { return "Canvas"; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    glm::vec2 m_screen{1280.0f, 720.0f};
    float m_dpi = 96.0f;
    float m_scaleFactor = 1.0f;
    long long m_settledFrame = -1;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
ENGINE_REFLECT_ENUM(ScaleMode, ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize)
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
ENGINE_REFLECT_ENUM(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink)

// How big canvas units are on a screen. ConstantPixelSize: scaleFactor as given.
// ScaleWithScreenSize: the reference resolution is stretched to the screen, matching its width
// (match 0), its height (match 1) or a blend in between (logarithmic, so that halving one side
// and doubling the other cancel out); Expand keeps all of the reference visible, Shrink fills the
// screen with it. ConstantPhysicalSize: a canvas unit keeps its physical size, one pixel of a
// screen at defaultDpi: scaleFactor = dpi / defaultDpi, with fallbackScreenDpi where the screen
// reports no density (0).
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    glm::vec2 referenceResolution{800.0f, 600.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float fallbackScreenDpi = 96.0f;
    float defaultDpi = 96.0f;

    // The scale factor for a screen (what Canvas::update uses).
    float scaleFor(glm::vec2 screenPixels, float dpi) const;

    const char* typeName() const override { return "CanvasScaler"; }
};

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    const char* typeName() const override { return "CanvasGroup"; }
};

// What the canvas groups above an object (itself included) say, walked up to the canvas.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState groupStateOf(const SceneObject& object);

} // namespace engine::ui
