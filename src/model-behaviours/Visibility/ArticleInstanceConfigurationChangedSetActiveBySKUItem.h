#pragma once
// One entry of ArticleInstanceConfigurationChangedSetActiveBySKU: the object shown while the
// configuration SKU matches the searcher.

#include "Zelvar/Filters/StringNeedleSearcher.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldTable.h"

namespace Brenvik::ModelBehaviours {

class ArticleInstanceConfigurationChangedSetActiveBySKUItem {
public:
    Zelvar::StringNeedleSearcher _skuConfigurationComparer;
    engine::Ref<engine::SceneObject> _go;

    static const engine::FieldTable<ArticleInstanceConfigurationChangedSetActiveBySKUItem>&
    fieldTable();
};

} // namespace Brenvik::ModelBehaviours
