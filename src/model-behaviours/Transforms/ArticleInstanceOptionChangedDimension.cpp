#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimension.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"

#include <charconv>

namespace Brenvik::ModelBehaviours {

using Dimension = ArticleInstanceOptionChangedDimension;
using OptionType = Zelvar::ArticleConfigurationOptionGroup::EArticleConfigurationOptionType;

bool Dimension::PairIntInt::Accepts(int value) const {
    return _key == 0 || (value >= _key && value <= _value);
}

const engine::FieldTable<Dimension::PairIntInt>& Dimension::PairIntInt::fieldTable() {
    static const engine::FieldTable<PairIntInt> table = [] {
        engine::FieldTable<PairIntInt> t("PairIntInt");
        t.field("_key", &PairIntInt::_key).field("_value", &PairIntInt::_value);
        return t;
    }();
    return table;
}

bool Dimension::ArticleInstanceOptionChangedDimensionItem::Accepts(int length, int width,
                                                                   int height) const {
    return _pairLength.Accepts(length) && _pairWidth.Accepts(width) && _pairHeight.Accepts(height);
}

const engine::FieldTable<Dimension::ArticleInstanceOptionChangedDimensionItem>&
Dimension::ArticleInstanceOptionChangedDimensionItem::fieldTable() {
    using Item = ArticleInstanceOptionChangedDimensionItem;
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("ArticleInstanceOptionChangedDimensionItem");
        t.field("_pairLength", &Item::_pairLength)
            .field("_pairWidth", &Item::_pairWidth)
            .field("_pairHeight", &Item::_pairHeight)
            .field("_go", &Item::_go);
        return t;
    }();
    return table;
}

std::optional<int> Dimension::DimensionValue(std::optional<std::string_view> optionSKU) {
    if (!optionSKU || optionSKU->size() < 2) {
        return std::nullopt;
    }
    const std::string_view digits = optionSKU->substr(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

void Dimension::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto option = args.ArticleConfigurationOption();
    if (!option) {
        return;
    }
    const auto value = DimensionValue(option->SKU());
    if (!value) {
        engine::log::warning("[ArticleInstanceOptionChangedDimension] option SKU '" +
                                 option->SKU().value_or("") +
                                 "' carries no dimension value; ignored",
                             this);
        return;
    }
    const auto group = option->ArticleConfigurationOptionGroup();
    switch (group ? group->Type() : OptionType::None) {
    case OptionType::DimensionLength:
        SetLength(*value);
        break;
    case OptionType::DimensionWidth:
        SetWidth(*value);
        break;
    case OptionType::DimensionHeight:
        SetHeight(*value);
        break;
    default:
        break;
    }
}

void Dimension::SetLength(int value) {
    _iLength = value;
    ShowVariant();
}

void Dimension::SetWidth(int value) {
    _iWidth = value;
    ShowVariant();
}

void Dimension::SetHeight(int value) {
    _iHeight = value;
    ShowVariant();
}

void Dimension::ShowVariant() {
    if (_goDefault) {
        _goDefault->setActive(false);
    }
    for (const auto& item : _items) {
        if (item._go) {
            item._go->setActive(false);
        }
    }
    for (const auto& item : _items) {
        if (item.Accepts(_iLength, _iWidth, _iHeight)) {
            if (item._go) {
                item._go->setActive(true);
            }
            return;
        }
    }
    if (_goDefault) {
        _goDefault->setActive(true);
    }
}

} // namespace Brenvik::ModelBehaviours
