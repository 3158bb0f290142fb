#pragma once
// What the material-by-SKU components (ArticleInstanceOptionChangedMaterialBySKUExtended and
// ...Extended2) share. They hear configuration and option changes and walk their items by SKU
// match: every matching item is applied, in order, until one whose _flowMatch is Break; when
// nothing matched, every item of _itemsNoMatch is applied. Applying an item puts a source
// material into slots, as a textured copy where the slot's description names textures; a copy is
// made on first use and shared by every slot that needs the same combination, so switching
// options back and forth creates no new materials.
//
// _texturePropertyNameRemap renames assignment properties to the names the materials use
// ("_DetailTex" → "_DetailAlbedoMap"), so one description table fits several shader families.
//
// Derived (the component itself) has _items and _itemsNoMatch, HandleSKUChanged, which calls
// Walk with whatever the component does around it, and ApplyItem for one of its items, which
// calls ApplyMaterial.

#include "BObject/Materials/MaterialApplyDescription.h"
#include "BObject/Materials/MaterialCopyCache.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "model-behaviours/Matching/ArticleInstanceChangeReading.h"
#include "model-behaviours/Matching/SelectMatchingItem.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::ModelBehaviours {

template <class Derived>
class ArticleInstanceOptionChangedMaterialBySKUWalk : public engine::Component {
public:
    void HandleArticleInstanceConfigurationChanged(
        const Zelvar::ArticleInstanceConfigurationChangedArgument& args) {
        Self().HandleSKUChanged(args.ArticleSKUCached(), std::nullopt);
    }
    void HandleArticleInstanceOptionSKUChanged(
        const Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedArgument& args) {
        const auto optionSKU = ArticleInstanceChangeReading::OptionSKU(args);
        Self().HandleSKUChanged(args.ArticleSKUCached(), optionSKU);
    }

    Brenvik::BObject::Materials::TexturePropertyNameRemap _texturePropertyNameRemap;
    // Textured copies made so far; not a file field.
    Brenvik::BObject::Materials::MaterialCopies _materialsUniqueCached;

protected:
    void Walk(const Zelvar::ArticleSKU& articleSKU, std::optional<std::string_view> optionSKU) {
        Derived& self = Self();
        ApplyMatchingItems(self._items, self._itemsNoMatch, articleSKU, optionSKU,
                           [&self](const auto& item) { self.ApplyItem(item); });
    }

    // The material, with each description's textures, into each description's slot; nothing
    // without a material.
    void
    ApplyMaterial(const std::shared_ptr<engine::Material>& material,
                  const std::vector<BObject::Materials::MaterialApplyDescription>& descriptions) {
        if (!material) {
            return;
        }
        for (const BObject::Materials::MaterialApplyDescription& description : descriptions) {
            Brenvik::BObject::Materials::ApplyMaterialCopy(
                _materialsUniqueCached, _texturePropertyNameRemap, material, description);
        }
    }

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

} // namespace Brenvik::ModelBehaviours
