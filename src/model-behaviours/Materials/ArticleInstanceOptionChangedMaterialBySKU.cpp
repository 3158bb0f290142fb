#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKU.h"

#include "Zelvar/Model/ArticleConfigurationOption.h"

namespace Brenvik::ModelBehaviours {

using Component = ArticleInstanceOptionChangedMaterialBySKU;
using Instruction = Component::MaterialCopyInstruction;
using Item = ArticleInstanceOptionChangedMaterialBySKUItem;

void Instruction::Execute() const {
    std::shared_ptr<engine::Material> material =
        _materialSource ? _materialSource : _materialAccessSource.Material();
    if (!material) {
        return;
    }
    _materialAccessTarget.SetMaterial(std::move(material));
}

const engine::FieldTable<Instruction>& Instruction::fieldTable() {
    static const engine::FieldTable<Instruction> table = [] {
        engine::FieldTable<Instruction> t("MaterialCopyInstruction");
        t.field("_materialAccessSource", &Instruction::_materialAccessSource)
            .field("_materialSource", &Instruction::_materialSource)
            .field("_materialAccessTarget", &Instruction::_materialAccessTarget);
        return t;
    }();
    return table;
}

const engine::FieldTable<Item>& Item::fieldTable() {
    static const engine::FieldTable<Item> table = [] {
        engine::FieldTable<Item> t("ArticleInstanceOptionChangedMaterialBySKUItem");
        t.field("_skuComparer", &Item::_skuComparer)
            .field("_materialCopyInstructions", &Item::_materialCopyInstructions);
        return t;
    }();
    return table;
}

Component::ArticleInstanceOptionChangedMaterialBySKU() = default;
Component::~ArticleInstanceOptionChangedMaterialBySKU() = default;

void Component::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto option = args.ArticleConfigurationOption();
    if (!option) {
        return;
    }
    for (const Item& item : _items) {
        if (!item._skuComparer.Match(option->SKU())) {
            continue;
        }
        for (const Instruction& instruction : item._materialCopyInstructions) {
            instruction.Execute();
        }
    }
}

} // namespace Brenvik::ModelBehaviours
