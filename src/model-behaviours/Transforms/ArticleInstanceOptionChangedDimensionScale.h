#pragma once
// Scales one axis of a part of an article model by a dimension option: the value in the option
// SKU ("W080": 80) times 0.01 becomes the local scale along the group's axis (length x,
// width z, height y).

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedDimensionScale : public engine::Component {
public:
    const char* typeName() const override { return "ArticleInstanceOptionChangedDimensionScale"; }

    // Nothing without a current option or a transform, for a SKU without a dimension value
    // (logged) or for a group that is not a dimension.
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);

    engine::Ref<engine::SceneObject> _transform;
};

} // namespace Brenvik::ModelBehaviours
