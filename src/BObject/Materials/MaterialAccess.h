#pragma once
// A material slot: one entry of one renderer's shared material list, named by the renderer and
// the entry's index. Option-change components write materials through it.
//
//     MaterialAccess seat(&seatRenderer, 1);
//     seat.SetMaterial(oak);                      // slot 1 of seatRenderer now draws oak
//     std::shared_ptr<engine::Material> m = seat.Material();
//
// The handle is invalid while the renderer is unset (or destroyed) or the index is past the end
// of the renderer's list. Reads and writes through an invalid handle log "MaterialAccess invalid"
// and change nothing.

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <memory>

namespace Brenvik::BObject::Materials {

class MaterialAccess {
public:
    MaterialAccess() = default;
    MaterialAccess(engine::MeshRenderer* renderer, std::uint32_t slot)
        : _renderer(renderer), _uiMaterialSlot(slot) {}

    bool Invalid() const;

    engine::MeshRenderer* Renderer() const { return _renderer.get(); }
    std::uint32_t MaterialSlot() const { return _uiMaterialSlot; }

    // The material in the slot; null (with the warning) for an invalid handle.
    std::shared_ptr<engine::Material> Material() const;
    // Reads the renderer's list, replaces the slot's entry and writes the list back.
    void SetMaterial(std::shared_ptr<engine::Material> material) const;

    // "_renderer", "_uiMaterialSlot".
    static const engine::FieldTable<MaterialAccess>& fieldTable();

    engine::Ref<engine::MeshRenderer> _renderer;
    std::uint32_t _uiMaterialSlot = 0;
};

} // namespace Brenvik::BObject::Materials
