#pragma once
// Copies materials between material slots when the chosen option's SKU matches: every matching
// item (no flow control) runs its copy instructions in order. An instruction writes a fixed
// material, or the one currently in its source slot, into its target slot.

#include "BObject/Materials/MaterialAccess.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldTable.h"

#include <memory>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedMaterialBySKUItem;

class ArticleInstanceOptionChangedMaterialBySKU : public engine::Component {
public:
    class MaterialCopyInstruction {
    public:
        Brenvik::BObject::Materials::MaterialAccess _materialAccessSource;
        std::shared_ptr<engine::Material> _materialSource;
        Brenvik::BObject::Materials::MaterialAccess _materialAccessTarget;

        // _materialSource when set, otherwise the source slot's material, into the target slot.
        // A source slot that gives nothing (invalid, logged) leaves the target as it was.
        void Execute() const;

        static const engine::FieldTable<MaterialCopyInstruction>& fieldTable();
    };

    ArticleInstanceOptionChangedMaterialBySKU();
    ~ArticleInstanceOptionChangedMaterialBySKU() override;

    const char* typeName() const override { return "ArticleInstanceOptionChangedMaterialBySKU"; }

    // Nothing without a current option.
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);

    std::vector<ArticleInstanceOptionChangedMaterialBySKUItem> _items;
};

} // namespace Brenvik::ModelBehaviours

#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUItem.h"
