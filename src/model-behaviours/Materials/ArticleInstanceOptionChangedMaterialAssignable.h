#pragma once
// Puts chosen entries of a material option's run-time list into chosen material slots: for
// models whose parts take different materials of one option (a frame and its caps, say).

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialAssignableItem.h"

#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedMaterialAssignable : public engine::Component {
public:
    const char* typeName() const override {
        return "ArticleInstanceOptionChangedMaterialAssignable";
    }

    // Items whose index is outside the list are skipped; nothing without a current option or
    // material data.
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);

    std::vector<ArticleInstanceOptionChangedMaterialAssignableItem> _items;
};

} // namespace Brenvik::ModelBehaviours
