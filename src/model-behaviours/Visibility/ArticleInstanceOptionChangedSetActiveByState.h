#pragma once
// Shows a part of an article model exactly while an option group is available in the current
// configuration, for example the armrest controls of a configuration that has armrests.

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedSetActiveByState : public engine::Component {
public:
    const char* typeName() const override { return "ArticleInstanceOptionChangedSetActiveByState"; }

    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);

    engine::Ref<engine::SceneObject> _go;
};

} // namespace Brenvik::ModelBehaviours
