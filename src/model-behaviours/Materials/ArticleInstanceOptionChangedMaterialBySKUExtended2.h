#pragma once
// The lighter variant of ArticleInstanceOptionChangedMaterialBySKUExtended: one table of slots
// and textures for the whole component, and one source material per item. A matching item puts
// its material, with those textures, into every slot of the table. Same walk, same sharing of
// textured copies (ArticleInstanceOptionChangedMaterialBySKUWalk); no post event.

#include "BObject/Materials/MaterialApplyDescription.h"
#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldTable.h"
#include "model-behaviours/Matching/EMatchFlow.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUWalk.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedMaterialBySKUExtended2
    : public ArticleInstanceOptionChangedMaterialBySKUWalk<
          ArticleInstanceOptionChangedMaterialBySKUExtended2> {
public:
    class MaterialItem : public Zelvar::SKUNeedleSearcherItem {
    public:
        EMatchFlow _flowMatch = EMatchFlow::Continue;
        std::shared_ptr<engine::Material> _material;

        static const engine::FieldTable<MaterialItem>& fieldTable();
    };

    const char* typeName() const override {
        return "ArticleInstanceOptionChangedMaterialBySKUExtended2";
    }

    void HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                          std::optional<std::string_view> optionSKU);
    void ApplyItem(const MaterialItem& item);

    std::vector<BObject::Materials::MaterialApplyDescription> _materialApplyDescriptions;
    std::vector<MaterialItem> _items;
    std::vector<MaterialItem> _itemsNoMatch;
};

} // namespace Brenvik::ModelBehaviours
