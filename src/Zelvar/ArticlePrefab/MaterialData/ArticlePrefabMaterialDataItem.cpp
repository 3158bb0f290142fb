#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"

#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataOverride.h"

namespace Brenvik::Zelvar::ArticlePrefab {

const engine::FieldTable<PairMaterialColor>& PairMaterialColor::fieldTable() {
    static const engine::FieldTable<PairMaterialColor> table = [] {
        engine::FieldTable<PairMaterialColor> t("SOArticlePrefabMaterialData.PairMaterialColor");
        t.field("_material", &PairMaterialColor::_material)
            .field("_color", &PairMaterialColor::_color);
        return t;
    }();
    return table;
}

const engine::FieldTable<MaterialColorOverride>& MaterialColorOverride::fieldTable() {
    static const engine::FieldTable<MaterialColorOverride> table = [] {
        engine::FieldTable<MaterialColorOverride> t("MaterialColorOverride");
        t.field("_sTag", &MaterialColorOverride::_sTag)
            .field("_materials", &MaterialColorOverride::_materials);
        return t;
    }();
    return table;
}

const engine::FieldTable<ArticlePrefabMaterialDataItem>&
ArticlePrefabMaterialDataItem::fieldTable() {
    static const engine::FieldTable<ArticlePrefabMaterialDataItem> table = [] {
        engine::FieldTable<ArticlePrefabMaterialDataItem> t("ArticlePrefabMaterialDataItem");
        t.field("_sSKU", &ArticlePrefabMaterialDataItem::_sSKU)
            .field("_materials", &ArticlePrefabMaterialDataItem::_materials)
            .field("_materialOverrides", &ArticlePrefabMaterialDataItem::_materialOverrides)
            .field("_sprite", &ArticlePrefabMaterialDataItem::_sprite);
        return t;
    }();
    return table;
}

const std::vector<PairMaterialColor>&
ArticlePrefabMaterialDataItem::GetMaterialArray(const std::vector<std::string>* tags) const {
    if (!tags || tags->empty() || _materialOverrides.empty()) {
        return _materials;
    }
    for (const std::string& tag : *tags) {
        for (const MaterialColorOverride& materialOverride : _materialOverrides) {
            if (materialOverride._sTag == tag) {
                return materialOverride._materials;
            }
        }
    }
    return _materials;
}

const ArticlePrefabMaterialDataItem::MaterialList&
ArticlePrefabMaterialDataItem::MaterialsRuntime() {
    if (_materialsRuntime) {
        return *_materialsRuntime;
    }
    const ArticlePrefabMaterialDataOverride* materialOverride =
        ArticlePrefabMaterialDataOverride::Instance();
    const std::vector<PairMaterialColor>& set =
        materialOverride ? GetMaterialArray(&materialOverride->_sTags) : _materials;
    if (set.empty()) {
        static const MaterialList none;
        return none;
    }
    MaterialList materials(set.size());
    std::size_t next = 0;
    for (const PairMaterialColor& pair : set) {
        if (!pair._material) {
            continue;
        }
        std::shared_ptr<engine::Material> tinted = pair._material->copy();
        tinted->setMainColor(pair._color);
        tinted->setColor("_Color3", pair._color);
        materials[next++] = std::move(tinted);
    }
    _materialsRuntime = std::move(materials);
    return *_materialsRuntime;
}

std::shared_ptr<engine::Material> ArticlePrefabMaterialDataItem::MaterialRuntime() {
    const MaterialList& materials = MaterialsRuntime();
    return materials.empty() ? nullptr : materials.front();
}

} // namespace Brenvik::Zelvar::ArticlePrefab
