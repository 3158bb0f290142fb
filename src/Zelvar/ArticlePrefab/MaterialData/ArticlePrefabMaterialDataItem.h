#pragma once
// What one material option SKU of an article stands for: its default material set, alternative
// sets under tags, and the run-time materials made from the chosen set.
//
// The run-time materials are tinted copies, made on first read and then kept: every model
// instance and menu that uses the item shares them, and they are not remade when the override
// tags change later.

#include "Zelvar/ArticlePrefab/MaterialData/MaterialColorOverride.h"
#include "Zelvar/ArticlePrefab/MaterialData/MaterialDataSprite.h"
#include "Zelvar/ArticlePrefab/MaterialData/PairMaterialColor.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldTable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabMaterialDataItem {
public:
    using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

    // --- Authored ---
    std::string _sSKU;
    std::vector<PairMaterialColor> _materials;
    std::vector<MaterialColorOverride> _materialOverrides;
    // The option's picture for the menus.
    MaterialDataSprite _sprite;

    const std::string& SKU() const { return _sSKU; }

    // The set for the tags: the first override (in the item's order) whose tag equals the first
    // tag that any override has, tags taken in their order; the default set otherwise.
    const std::vector<PairMaterialColor>&
    GetMaterialArray(const std::vector<std::string>* tags) const;

    // The run-time materials of the set chosen by the override component's tags (or the default
    // set), made on first read: one tinted copy per entry with a material, in order, the slots
    // of skipped entries empty at the end. Nothing is made, and the next read tries again, while
    // the set is empty.
    const MaterialList& MaterialsRuntime();
    // The first run-time material, or none.
    std::shared_ptr<engine::Material> MaterialRuntime();

    static const engine::FieldTable<ArticlePrefabMaterialDataItem>& fieldTable();

private:
    std::optional<MaterialList> _materialsRuntime;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
