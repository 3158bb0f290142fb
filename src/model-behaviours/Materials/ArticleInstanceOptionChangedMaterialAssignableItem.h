#pragma once
// One entry of ArticleInstanceOptionChangedMaterialAssignable: which material of the option's
// run-time list goes into which material slots.

#include "BObject/Materials/MaterialAccess.h"
#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedMaterialAssignableItem {
public:
    std::int32_t _iDataMaterialIndex = 0;
    std::vector<Brenvik::BObject::Materials::MaterialAccess> _materialAccess;

    static const engine::FieldTable<ArticleInstanceOptionChangedMaterialAssignableItem>&
    fieldTable();
};

} // namespace Brenvik::ModelBehaviours
