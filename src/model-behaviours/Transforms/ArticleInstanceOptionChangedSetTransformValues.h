#pragma once
// Puts transform values on parts of an article model by SKU match: the default item's blocks
// first, then those of the first matching item, or of the no-match item when none matches.
//
// Matches against the instance's SKU read afresh, so it sees what earlier listeners of the same
// notification changed.

#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/scene/FieldTable.h"
#include "model-behaviours/Transforms/TransformValueBlock.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedSetTransformValues : public engine::Component {
public:
    class SetTransformValuesItem : public Zelvar::SKUNeedleSearcherItem {
    public:
        std::vector<TransformValueBlock> _transformValueBlocks;

        // Applies every block to its own object (blocks without one are skipped).
        void Apply() const;

        static const engine::FieldTable<SetTransformValuesItem>& fieldTable();
    };

    const char* typeName() const override {
        return "ArticleInstanceOptionChangedSetTransformValues";
    }

    void HandleArticleInstanceConfigurationChanged(
        const Zelvar::ArticleInstanceConfigurationChangedArgument& args);
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);
    // The default item, then the selected one; an absent SKU applies the default item only.
    void HandleSKUChanged(const Zelvar::ArticleSKU* articleSKU,
                          std::optional<std::string_view> optionSKU);

    SetTransformValuesItem _itemDefault;
    std::vector<SetTransformValuesItem> _items;
    SetTransformValuesItem _itemNoMatch;
};

} // namespace Brenvik::ModelBehaviours
