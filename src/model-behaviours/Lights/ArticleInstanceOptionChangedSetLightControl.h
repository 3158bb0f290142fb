#pragma once
// Chooses the light setting of a lamp model by SKU match: the first matching item's setting
// becomes the light control's item. When nothing matches, the no-match item is used only if
// _bUseItemNoMatch is set; otherwise the setting stays.

#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/FieldTable.h"
#include "model-behaviours/Lights/LightControl.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedSetLightControl : public engine::Component {
public:
    class SetLightControlItem : public Zelvar::SKUNeedleSearcherItem {
    public:
        LightControl::LightControlItem _item;

        static const engine::FieldTable<SetLightControlItem>& fieldTable();
    };

    const char* typeName() const override { return "ArticleInstanceOptionChangedSetLightControl"; }

    void HandleArticleInstanceConfigurationChanged(
        const Zelvar::ArticleInstanceConfigurationChangedArgument& args);
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);
    void HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                          std::optional<std::string_view> optionSKU);

    engine::Ref<LightControl> _lightControl;
    std::vector<SetLightControlItem> _items;
    bool _bUseItemNoMatch = false;
    SetLightControlItem _itemNoMatch;
};

} // namespace Brenvik::ModelBehaviours
