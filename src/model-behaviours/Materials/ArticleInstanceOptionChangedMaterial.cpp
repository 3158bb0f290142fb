#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterial.h"

#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"

#include <algorithm>

namespace Brenvik::ModelBehaviours {

ArticleInstanceOptionChangedMaterial::MaterialList
ArticleInstanceOptionChangedMaterial::SlotMaterials(std::size_t slotCount,
                                                    const MaterialList& materials) {
    MaterialList slots;
    if (materials.empty()) {
        return slots;
    }
    slots.reserve(slotCount);
    for (std::size_t j = 0; j < slotCount; ++j) {
        slots.push_back(materials[std::min(j, materials.size() - 1)]);
    }
    return slots;
}

void ArticleInstanceOptionChangedMaterial::HandleArticleInstanceOptionSKUChanged(
    const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
    const auto option = args.ArticleConfigurationOption();
    if (!option || !option->MaterialData()) {
        return;
    }
    const MaterialList& materials = option->MaterialData()->MaterialsRuntime();
    if (materials.empty()) {
        return;
    }
    for (const auto& renderer : _renderer) {
        if (renderer) {
            renderer->setSharedMaterials(
                SlotMaterials(renderer->sharedMaterials().size(), materials));
        }
    }
}

} // namespace Brenvik::ModelBehaviours
