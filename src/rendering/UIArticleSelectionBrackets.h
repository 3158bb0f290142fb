#pragma once
// A box of six bracket planes around the selected article's bounds, and the box the renderer
// draws the selection brackets from (engine/gpu/OutlineRenderer.h, drawBrackets).
//
//     brackets.SetArticleInstanceCurrent(&instance);   // measured, placed and shown
//     renderer.drawBrackets(camera, brackets.Box(), style, target);
//
// Measuring: the article's rotation is set to identity while the bounds of its enabled mesh
// renderers are gathered (children before their parent; a transform tagged "Shadowplane", named
// with "shadow" in any letter case, or inactive is skipped with its subtree), then restored. The
// offset is the bounds' centre minus the article's position; the size is the bounds' size over
// this object's world scale along x, times _fBracketScale. The X planes get the size (z, y) as
// their local scale and ±(size.x / 2, 0, 0) as their local position, the Y planes (x, z) and
// ±(0, size.y / 2, 0), the Z planes (x, y) and ±(0, 0, size.z / 2). Placing: this object goes to
// the article's position plus the offset (not turned with the article), with the article's
// rotation. An article without renderers measures as an empty box at its position.
//
// Article and configuration changes measure and place; movements only place. Active shows or
// hides this object.
//
// Scene-file fields: "_fBracketScale", "_transformPlaneXPositive", "_transformPlaneXNegative",
// "_transformPlaneYPositive", "_transformPlaneYNegative", "_transformPlaneZPositive",
// "_transformPlaneZNegative" (objects), "_v3articleInstanceBracketOffset".

#include "engine/gpu/OutlineRenderer.h"
#include "rendering/ArticleSelectionVisualisation.h"

#include <glm/vec3.hpp>

namespace Brenvik::Rendering {

class UIArticleSelectionBrackets : public ArticleSelectionVisualisation {
public:
    float _fBracketScale = 1.1f;
    engine::Ref<engine::SceneObject> _transformPlaneXPositive;
    engine::Ref<engine::SceneObject> _transformPlaneXNegative;
    engine::Ref<engine::SceneObject> _transformPlaneYPositive;
    engine::Ref<engine::SceneObject> _transformPlaneYNegative;
    engine::Ref<engine::SceneObject> _transformPlaneZPositive;
    engine::Ref<engine::SceneObject> _transformPlaneZNegative;
    glm::vec3 _v3articleInstanceBracketOffset{0.0f};

    const char* typeName() const override { return "UIArticleSelectionBrackets"; }

    void SetActive(bool active) override;
    void ArticleChanged(Zelvar::ArticleInstance* articleInstance) override;
    void HandleArticleInstanceConfigurationChanged(Zelvar::ArticleInstance& instance) override;
    void HandleArticleInstanceTransformableChanged(Zelvar::ArticleInstance& instance) override;

    // The measured size (in this object's scale) from the last measurement.
    const glm::vec3& Size() const { return _v3Size; }
    // The box the brackets mark, in the world.
    engine::OrientedBox Box() const;

private:
    void Measure(Zelvar::ArticleInstance& instance);
    void Place(Zelvar::ArticleInstance& instance);

    glm::vec3 _v3Size{0.0f};
};

} // namespace Brenvik::Rendering
