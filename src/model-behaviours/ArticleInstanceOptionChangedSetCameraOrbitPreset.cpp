#include "model-behaviours/ArticleInstanceOptionChangedSetCameraOrbitPreset.h"

#include "model-behaviours/ArticleInstanceChangeReading.h"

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
    const ArticleInstanceConfigurationChangedArgument& args) {
    HandleSKUChanged(args.ArticleSKUCached(), std::nullopt);
}

void ArticleInstanceOptionChangedSetCameraOrbitPreset::HandleArticleInstanceOptionSKUChanged(
    const ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto optionSKU = ArticleInstanceChangeReading::OptionSKU(args);
    HandleSKUChanged(args.ArticleSKUCached(), optionSKU);
}

void ArticleInstanceOptionChangedSetCameraOrbitPreset::HandleSKUChanged(
    const ArticleSKU& articleSKU, std::optional<std::string_view> optionSKU) {
    const Item* selected = nullptr;
    for (const Item& item : _items) {
        if (item.Match(articleSKU, optionSKU)) {
            selected = &item;
            break;
        }
    }
    if (!selected || selected == &_itemNoMatch) {
        if (!_bUseItemNoMatch) {
            return;
        }
        selected = &_itemNoMatch;
    }
    if (selected->_preset && _cameraOrbitPresetHolder) {
        _cameraOrbitPresetHolder->SetCameraOrbitPresetCurrent(selected->_preset.get());
    }
}
