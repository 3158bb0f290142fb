#pragma once
// Shows and hides parts of an article model by SKU match: one item per variant, each with the
// objects it switches, what it does before the walk (reset), on a match and on a mismatch, and
// whether the walk goes on after it. Items of the no-match list step in when nothing matched.
//
// A typical leg switch: one item per leg variant with the needle of its option SKU,
// _actionPre = Deavtivate and the default _actionMatch = Activate; every change first hides all
// legs, then shows the chosen ones, and a no-match item shows the standard legs. An item with
// _flowMatch = Break makes an earlier, more specific item win over later ones.
//
// Bound in template data to the instance's configuration and option events; applying the same
// state again leaves the model as it was.

#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldTable.h"
#include "model-behaviours/Matching/EMatchFlow.h"
#include "model-behaviours/Matching/EMatchSceneObjectAction.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedSetActiveBySKU : public engine::Component {
public:
    class SetActiveGaemObjectItem : public Zelvar::SKUNeedleSearcherItem {
    public:
        std::vector<engine::Ref<engine::SceneObject>> _gos;
        EMatchSceneObjectAction _actionPre = EMatchSceneObjectAction::Unset;
        EMatchSceneObjectAction _actionMatch = EMatchSceneObjectAction::Activate;
        EMatchSceneObjectAction _actionMismatch = EMatchSceneObjectAction::Unset;
        EMatchFlow _flowMatch = EMatchFlow::Continue;
        EMatchFlow _flowMismatch = EMatchFlow::Continue;

        // Applies the action to every object of the item.
        void Apply(EMatchSceneObjectAction action) const;

        static const engine::FieldTable<SetActiveGaemObjectItem>& fieldTable();
    };

    const char* typeName() const override { return "ArticleInstanceOptionChangedSetActiveBySKU"; }

    void HandleArticleInstanceConfigurationChanged(
        const Zelvar::ArticleInstanceConfigurationChangedArgument& args);
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);
    // Reset, walk, no-match list; nothing while disabled.
    void HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                          std::optional<std::string_view> optionSKU);

    bool disabled = false;
    std::vector<SetActiveGaemObjectItem> _items;
    std::vector<SetActiveGaemObjectItem> _itemsNoMatch;
};

} // namespace Brenvik::ModelBehaviours
