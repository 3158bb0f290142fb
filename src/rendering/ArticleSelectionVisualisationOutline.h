#pragma once
// Feeds the outline effect with the selected article's renderers.
//
//     outline._cameras = {camera};                     // the first with an OutlineObjects is used
//     outline.SetArticleInstanceCurrent(&instance);    // the article's parts are outlined
//     outline.SetArticleInstanceCurrent(nullptr);      // nothing is
//
// The effect is looked up once, on first use: the first of _cameras that is set, active in the
// hierarchy and whose object carries an OutlineObjects. On every article change and every
// configuration or option change the effect's list becomes what CollectOutlineObjects finds
// under the article (empty for none); Active = false empties it, Active = true changes nothing.
//
// Scene-file field: "_cameras" (cameras), with the base's "_articleInstanceCurrent".

#include "rendering/ArticleSelectionVisualisation.h"

#include <vector>

namespace engine {
class Camera;
class SceneObject;
class Transform;
} // namespace engine

namespace Brenvik::Rendering {

class OutlineObjects;

// The objects to outline below a transform, children before their parent: a transform whose
// object is inactive (itself) or tagged "Shadowplane" is skipped with its subtree; an object is
// added when it carries a mesh renderer.
std::vector<engine::Ref<engine::SceneObject>> CollectOutlineObjects(engine::Transform& root);

class ArticleSelectionVisualisationOutline : public ArticleSelectionVisualisation {
public:
    std::vector<engine::Ref<engine::Camera>> _cameras;

    const char* typeName() const override { return "ArticleSelectionVisualisationOutline"; }

    void SetActive(bool active) override;
    void ArticleChanged(Zelvar::ArticleInstance* articleInstance) override;
    void HandleArticleInstanceConfigurationChanged(Zelvar::ArticleInstance& instance) override;

    // The effect found (null when none of the cameras carries one).
    OutlineObjects* Effect();

private:
    engine::Ref<OutlineObjects> _outlineObjects;
    bool _bSearched = false;
};

} // namespace Brenvik::Rendering
