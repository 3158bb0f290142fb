#pragma once
// Moves a part of an article model to another attachment point by SKU match, keeping its place
// in the world, then puts the matched item's transform values on it.
//
// The first matching item (or the no-match item) names where to search for attachment points
// (ArticleInstanceOptionChangedReparentTransformSelecter with its ID); the first of them that is
// active in the hierarchy becomes the parent, none the scene root. Because the choice depends on
// what is visible, bind this handler after the members that show and hide the variants.
// Matches against the instance's SKU read afresh.

#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldTable.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedReparentTransformSelecter.h"
#include "model-behaviours/Transforms/TransformValueBlock.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedReparentTransform : public engine::Component {
public:
    using Selecter = ArticleInstanceOptionChangedReparentTransformSelecter;

    class ReparentTransformItem : public Zelvar::SKUNeedleSearcherItem {
    public:
        engine::Ref<engine::SceneObject> _transformToSearch;
        std::string _sTag;
        bool _bCacheSearch = true;
        TransformValueBlock _transformValueBlock;
        // The candidates found by the last search; kept while _bCacheSearch is true.
        std::optional<std::vector<engine::Ref<Selecter>>> _selecters;

        // The first candidate active in the hierarchy, searching (or using the cache) first;
        // null for none, also when there is nothing to search.
        engine::SceneObject* FindParent();

        static const engine::FieldTable<ReparentTransformItem>& fieldTable();
    };

    const char* typeName() const override {
        return "ArticleInstanceOptionChangedReparentTransform";
    }

    void HandleArticleInstanceConfigurationChanged(
        const Zelvar::ArticleInstanceConfigurationChangedArgument& args);
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);
    void HandleSKUChanged(const Zelvar::ArticleSKU* articleSKU,
                          std::optional<std::string_view> optionSKU);

    engine::Ref<engine::SceneObject> _transformToPlace;
    std::vector<ReparentTransformItem> _items;
    ReparentTransformItem _itemNoMatch;
};

} // namespace Brenvik::ModelBehaviours
