#pragma once
// Applies materials by SKU match: each item names source materials and, per source, the slots
// it goes into with extra textures. A source with a texture set becomes one textured copy, made
// on first use and shared by every slot that needs the same combination, so switching options
// back and forth creates no new materials.
//
// The walk over _items applies every matching item and stops after a matching item whose
// _flowMatch is Break; when nothing matched, every item of _itemsNoMatch is applied. Either way
// _onSKUChangedPost is raised once afterwards.
//
// _texturePropertyNameRemap renames assignment properties to the names the materials use
// ("_DetailTex" → "_DetailAlbedoMap"), so one description table fits several shader families.

#include "BObject/Materials/MaterialApplyDescription.h"
#include "BObject/Materials/MaterialCopyCache.h"
#include "Zelvar/Filters/SKUNeedleSearcherItem.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/FieldTable.h"
#include "model-behaviours/Matching/EMatchFlow.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

class ArticleInstanceOptionChangedMaterialBySKUExtended : public engine::Component {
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

    void HandleArticleInstanceConfigurationChanged(
        const Zelvar::ArticleInstanceConfigurationChangedArgument& args);
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args);
    void HandleSKUChanged(const Zelvar::ArticleSKU& articleSKU,
                          std::optional<std::string_view> optionSKU);
    void ApplyItem(const MaterialItem& item);

    Brenvik::BObject::Materials::TexturePropertyNameRemap _texturePropertyNameRemap;
    std::vector<MaterialItem> _items;
    std::vector<MaterialItem> _itemsNoMatch;
    // Textured copies made so far; not a file field.
    Brenvik::BObject::Materials::MaterialCopies _materialsUniqueCached;
    ArticleInstanceSKUChangedEvent _onSKUChangedPost;
};

} // namespace Brenvik::ModelBehaviours
