#include "model-behaviours/Camera/ArticleInstanceOptionChangedSetCameraOrbitPreset.h"

#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"
#include "model-behaviours/Matching/SelectMatchingItem.h"

namespace Brenvik::ModelBehaviours {

using Item = ArticleInstanceOptionChangedSetCameraOrbitPreset::CameraOrbitPresetItem;

const engine::FieldTable<Item>& Item::fieldTable() {
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("CameraOrbitPresetItem");
        AddFields(t);
        t.field("_preset", &Item::_preset);
        return t;
    }();
    return table;
}

void ArticleInstanceOptionChangedSetCameraOrbitPreset::HandleArticleInstanceConfigurationChanged(
    const Zelvar::ArticleInstanceConfigurationChangedArgument& args) {
    HandleSKUChanged(args.ArticleSKUCached(), std::nullopt);
}

void ArticleInstanceOptionChangedSetCameraOrbitPreset::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto optionSKU = ArticleInstanceChangeReading::OptionSKU(args);
    HandleSKUChanged(args.ArticleSKUCached(), optionSKU);
}

void ArticleInstanceOptionChangedSetCameraOrbitPreset::HandleSKUChanged(
    const Zelvar::ArticleSKU& articleSKU, std::optional<std::string_view> optionSKU) {
    const Item* selected =
        SelectMatchingItem(_items, _itemNoMatch, _bUseItemNoMatch, articleSKU, optionSKU);
    if (selected && selected->_preset && _cameraOrbitPresetHolder) {
        _cameraOrbitPresetHolder->SetCameraOrbitPresetCurrent(selected->_preset.get());
    }
}

} // namespace Brenvik::ModelBehaviours
