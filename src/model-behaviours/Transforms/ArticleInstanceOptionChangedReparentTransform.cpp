#include "model-behaviours/Transforms/ArticleInstanceOptionChangedReparentTransform.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"

namespace Brenvik::ModelBehaviours {

using Item = ArticleInstanceOptionChangedReparentTransform::ReparentTransformItem;

engine::SceneObject* Item::FindParent() {
    if (!_transformToSearch) {
        return nullptr;
    }
    if (!_selecters || !_bCacheSearch) {
        std::vector<engine::Ref<Selecter>> found;
        for (Selecter* selecter : _transformToSearch->getComponentsInChildren<Selecter>(true)) {
            if (selecter->ID() == _sTag) {
                found.emplace_back(selecter);
            }
        }
        _selecters = std::move(found);
    }
    for (const auto& selecter : *_selecters) {
        if (selecter && selecter->sceneObject().activeInHierarchy()) {
            return &selecter->sceneObject();
        }
    }
    return nullptr;
}

const engine::FieldTable<Item>& Item::fieldTable() {
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("ReparentTransformItem");
        AddFields(t);
        t.field("_transformToSearch", &Item::_transformToSearch)
            .field("_sTag", &Item::_sTag)
            .field("_bCacheSearch", &Item::_bCacheSearch)
            .field("_transformValueBlock", &Item::_transformValueBlock);
        return t;
    }();
    return table;
}

void ArticleInstanceOptionChangedReparentTransform::HandleArticleInstanceConfigurationChanged(
    const Zelvar::ArticleInstanceConfigurationChangedArgument& args) {
    const auto sku = ArticleInstanceChangeReading::SKUAfresh(args.ArticleInstance());
    HandleSKUChanged(sku ? &*sku : nullptr, std::nullopt);
}

void ArticleInstanceOptionChangedReparentTransform::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto sku = ArticleInstanceChangeReading::SKUAfresh(args.ArticleInstance());
    const auto optionSKU = ArticleInstanceChangeReading::OptionSKU(args);
    HandleSKUChanged(sku ? &*sku : nullptr, optionSKU);
}

void ArticleInstanceOptionChangedReparentTransform::HandleSKUChanged(
    const Zelvar::ArticleSKU* articleSKU, std::optional<std::string_view> optionSKU) {
    Item* selected = &_itemNoMatch;
    if (articleSKU) {
        for (Item& item : _items) {
            if (item.Match(*articleSKU, optionSKU)) {
                selected = &item;
                break;
            }
        }
    }
    engine::SceneObject* parent = selected->FindParent();
    if (!_transformToPlace) {
        return;
    }
    engine::Transform& placed = _transformToPlace->transform();
    if (placed.parent() != (parent ? &parent->transform() : nullptr) &&
        !placed.setParent(parent ? &parent->transform() : nullptr, true)) {
        engine::log::warning("[ArticleInstanceOptionChangedReparentTransform] cannot move '" +
                             _transformToPlace->name() + "' under '" +
                             (parent ? parent->name() : std::string("the scene root")) + "'");
        return;
    }
    selected->_transformValueBlock.Apply(placed);
}

} // namespace Brenvik::ModelBehaviours
