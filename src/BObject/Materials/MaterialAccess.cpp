#include "BObject/Materials/MaterialAccess.h"

#include "engine/core/Log.h"

namespace Brenvik::BObject::Materials {

bool MaterialAccess::Invalid() const {
    const engine::MeshRenderer* renderer = _renderer.get();
    return renderer == nullptr || _uiMaterialSlot >= renderer->sharedMaterials().size();
}

std::shared_ptr<engine::Material> MaterialAccess::Material() const {
    if (Invalid()) {
        engine::log::warning("MaterialAccess invalid");
        return nullptr;
    }
    return _renderer->sharedMaterials()[_uiMaterialSlot];
}

void MaterialAccess::SetMaterial(std::shared_ptr<engine::Material> material) const {
    if (Invalid()) {
        engine::log::warning("MaterialAccess invalid");
        return;
    }
    // The renderer owns its list; a slot is changed by writing the whole list back.
    std::vector<std::shared_ptr<engine::Material>> materials = _renderer->sharedMaterials();
    materials[_uiMaterialSlot] = std::move(material);
    _renderer->setSharedMaterials(std::move(materials));
}

const engine::FieldTable<MaterialAccess>& MaterialAccess::fieldTable() {
    static const engine::FieldTable<MaterialAccess> table = [] {
        engine::FieldTable<MaterialAccess> t("MaterialAccess");
        t.field("_renderer", &MaterialAccess::_renderer)
            .field("_uiMaterialSlot", &MaterialAccess::_uiMaterialSlot);
        return t;
    }();
    return table;
}

} // namespace Brenvik::BObject::Materials
