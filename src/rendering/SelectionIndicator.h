#pragma once
// An indicator mesh under the selected article (a ring on the floor): moved under the article,
// shown and made its child, so it follows the article until another is selected.
//
//     indicator.SelectionIndicatorMesh = &ring;
//     indicator.SetArticleInstanceCurrent(&table); // the ring under the table, a child of it
//     indicator.UnParentIndicator();               // before the table goes, to keep the ring
//
// When it starts it remembers the mesh's world rotation. ArticleChanged(a): without a mesh
// nothing happens; without an article the mesh is hidden; otherwise the mesh goes to (a's x,
// its own height, a's z) with the remembered rotation, is shown, and becomes a child of a,
// keeping its world pose. A configuration or option change of article a: the first article seen
// is remembered (_temporaryArticleInstance), later ones set sameInstance to whether they are
// that one; in both cases ArticleChanged(a) runs.
//
// Scene-file fields: "SelectionIndicatorMesh" (object), "_temporaryArticleInstance",
// "sameInstance", "SelectionIndicatorDefaultRotation", with the base's "_articleInstanceCurrent".

#include "rendering/ArticleSelectionVisualisation.h"

#include <glm/gtc/quaternion.hpp>

namespace Brenvik::Rendering {

class SelectionIndicator : public ArticleSelectionVisualisation {
public:
    engine::Ref<engine::SceneObject> SelectionIndicatorMesh;
    engine::Ref<Zelvar::ArticleInstance> _temporaryArticleInstance;
    bool sameInstance = false;
    glm::quat SelectionIndicatorDefaultRotation{1.0f, 0.0f, 0.0f, 0.0f};

    const char* typeName() const override { return "SelectionIndicator"; }

    void ArticleChanged(Zelvar::ArticleInstance* articleInstance) override;
    void HandleArticleInstanceConfigurationChanged(Zelvar::ArticleInstance& instance) override;

    // Detaches the indicator mesh from the article (it stays where it is in the world).
    void UnParentIndicator();

protected:
    void onStart() override;
};

} // namespace Brenvik::Rendering
