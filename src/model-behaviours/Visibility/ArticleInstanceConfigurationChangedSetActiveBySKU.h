#pragma once
// Shows the parts of an article model that belong to the current configuration: every item's
// object is hidden, then those whose searcher matches the configuration SKU are shown.

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "model-behaviours/Visibility/ArticleInstanceConfigurationChangedSetActiveBySKUItem.h"

#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceConfigurationChangedSetActiveBySKU : public engine::Component {
public:
    const char* typeName() const override {
        return "ArticleInstanceConfigurationChangedSetActiveBySKU";
    }

    // Nothing when the argument carries no configuration.
    void HandleArticleInstanceConfigurationChanged(
        const Zelvar::ArticleInstanceConfigurationChangedArgument& args);

    std::vector<ArticleInstanceConfigurationChangedSetActiveBySKUItem> _items;
};

} // namespace Brenvik::ModelBehaviours
