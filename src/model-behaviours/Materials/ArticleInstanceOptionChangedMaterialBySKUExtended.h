#pragma once
// Applies materials by SKU match: each item names source materials and, per source, the slots
// it goes into with extra textures. The walk and the sharing of textured copies are
// ArticleInstanceOptionChangedMaterialBySKUWalk's; after each walk _onSKUChangedPost is raised
// once.

#include "BObject/Materials/MaterialApplyDescription.h"
#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "engine/render/Material.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/FieldTable.h"
#include "model-behaviours/Matching/EMatchFlow.h"
#include "model-behaviours/Materials/ArticleInstanceOptionChangedMaterialBySKUWalk.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedMaterialBySKUExtended
    : public ArticleInstanceOptionChangedMaterialBySKUWalk<
          ArticleInstanceOptionChangedMaterialBySKUExtended> {
public:
    // A source material and the slots it is applied to.
    class MaterialItemData {
    public:
        std::shared_ptr<engine::Material> _material;
        std::vector<BObject::Materials::MaterialApplyDescription> _materialApplyDescriptions;

        static const engine::FieldTable<MaterialItemData>& fieldTable();
    };

    class MaterialItem : public Zelvar::SKUNeedleSearcherItem {
    public:
        EMatchFlow _flowMatch = EMatchFlow::Continue;
        std::vector<MaterialItemData> _associations;

        static const engine::FieldTable<MaterialItem>& fieldTable();
    };

    using ArticleInstanceSKUChangedEvent = engine::BoundEvent<>;

    const char* typeName() const override {
        return "ArticleInstanceOptionChangedMaterialBySKUExtended";
    }

    void HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                          std::optional<std::string_view> optionSKU);
    void ApplyItem(const MaterialItem& item);

    std::vector<MaterialItem> _items;
    std::vector<MaterialItem> _itemsNoMatch;
    ArticleInstanceSKUChangedEvent _onSKUChangedPost;
};

} // namespace Brenvik::ModelBehaviours
