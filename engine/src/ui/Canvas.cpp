// Canvases, the scaler's factor and the canvas groups' walk.

#include "engine/ui/Canvas.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// Created on first use, so it does not depend on the order in which other statics are set up. The
// pointers do not own the canvases.
std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
} // namespace

// The live list, not a copy: enabling or disabling a canvas while looping over it invalidates the
// iterators.
const std::vector<Canvas*>& Canvas::all() {
    return enabledCanvases();
}

void Canvas::onEnable() {
    enabledCanvases().push_back(this);
}

void Canvas::onDisable() {
    std::erase(enabledCanvases(), this);
}

// The search begins at the parent's object, so that the canvas does not find itself.
bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !parent->sceneObject().getComponentInParent<Canvas>();
}

// In canvas units, except that a world-space canvas takes its rectangle's own size. A 1920x1080
// screen at factor 2 is 960x540 units.
glm::vec2 Canvas::size() const {
    if (renderMode == RenderMode::WorldSpace) {
        const auto* rect = sceneObject().getComponent<RectTransform>();
        return rect ? rect->sizeDelta : glm::vec2(100.0f);
    }
    return m_screen / m_scaleFactor;
}

void Canvas::update(glm::vec2 screenPixels, float dpi) {
    // At least one pixel each way keeps zero out of the logarithms in scaleFor.
    m_screen = glm::max(screenPixels, glm::vec2(1.0f));
    m_dpi = dpi;
    const auto* scaler = sceneObject().getComponent<CanvasScaler>();
    m_scaleFactor = scaler && scaler->enabled() ? scaler->scaleFor(m_screen, dpi) : 1.0f;
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        // The canvas's transform maps canvas units to screen pixels, so world positions of the
        // elements are pixels.
        transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        transform().setLocalScale({m_scaleFactor, m_scaleFactor, m_scaleFactor});
    }
    // Comes last because size() depends on the screen and factor set above.
    rebuildLayout();
}

// Repeated calls in one frame with the same screen and dpi return early. A direct update() does
// not mark the frame as settled, so a settle() after it can lay out again.
void Canvas::settle(glm::vec2 screenPixels, float dpi) {
    const long long frame = world().time().frameCount;
    if (frame == m_settledFrame && screenPixels == m_screen && dpi == m_dpi) {
        return;
    }
    m_settledFrame = frame;
    update(screenPixels, dpi);
}

void Canvas::rebuildLayout() {
    if (auto* rect = sceneObject().getComponent<RectTransform>()) {
        forceRebuildLayout(*rect);
    }
}

float CanvasScaler::scaleFor(glm::vec2 screen, float dpi) const {
    float factor = scaleFactor;
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        break;
    case ScaleMode::ScaleWithScreenSize: {
        const glm::vec2 reference = glm::max(referenceResolution, glm::vec2(1.0f));
        const float byWidth = screen.x / reference.x;
        const float byHeight = screen.y / reference.y;
        switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            // Blended in log space: a screen twice as wide and half as high as the reference
            // gives 1 at match 0.5.
            const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Match 0 takes the width's ratio, 1 the height's. Ratios 2 and 1 at 0.5 give 2^0.5,
            // about 1.41, not the plain average 1.5.
            const float logWidth = std::log2(byWidth);
            const float logHeight = std::log2(byHeight);
            factor = std::exp2(logWidth + (logHeight - logWidth) * match);
            break;
        }
        case ScreenMatchMode::Expand:
            // The smaller ratio keeps the canvas at least as large as the reference: 1920x1200
            // against 1920x1080 gives 1 and a canvas of 1920x1200. Shrink takes 1.11 there, for
            // 1728x1080.
            factor = std::min(byWidth, byHeight);
            break;
        case ScreenMatchMode::Shrink:
            factor = std::max(byWidth, byHeight);
            break;
        }
        break;
    }
    case ScaleMode::ConstantPhysicalSize: {
        const float density = dpi > 0.0f ? dpi : fallbackScreenDpi;
        factor = density / std::max(defaultDpi, 1.0f);
        break;
    }
    }
    // size() divides by this factor, so zero, negative, infinite and NaN results become 1.
    return factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
}

// Walks from the object itself up to its nearest canvas. Alphas multiply, so 0.5 inside 0.5 gives
// 0.25, while one group that says no is enough to turn a flag off.
GroupState groupStateOf(const SceneObject& object) {
    GroupState state;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const SceneObject& at = t->sceneObject();
        bool stop = false;
        for (const auto& component : at.components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->enabled()) {
                continue;
            }
            state.alpha *= group->alpha;
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            // Only noted here, so that the remaining groups on the same object still count.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop || at.getComponent<Canvas>()) {
            break;
        }
    }
    return state;
}

} // namespace engine::ui
