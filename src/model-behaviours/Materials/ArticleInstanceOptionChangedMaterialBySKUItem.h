#pragma once
// One entry of ArticleInstanceOptionChangedMaterialBySKU: the option SKUs it reacts to and the
// material copies it makes then.

#include "Zelvar/Filters/StringNeedleSearcher.h"
#include "engine/scene/FieldTable.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKU.h"

#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedMaterialBySKUItem {
public:
    using MaterialCopyInstruction =
        ArticleInstanceOptionChangedMaterialBySKU::MaterialCopyInstruction;

    Zelvar::StringNeedleSearcher _skuComparer;
    std::vector<MaterialCopyInstruction> _materialCopyInstructions;

    static const engine::FieldTable<ArticleInstanceOptionChangedMaterialBySKUItem>& fieldTable();
};

} // namespace Brenvik::ModelBehaviours
