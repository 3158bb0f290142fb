#pragma once
// How a material goes into a slot: the slot, and the textures to set on the material first
// (property name → texture). Option-change components make one textured copy of a source
// material per texture set and write it into the slot.
//
// GetHashValue() identifies the texture set: descriptions with the same assignments give the
// same value, whatever their slots, so slots that need the same combination share one copy.

#include "BObject/Materials/MaterialAccess.h"
#include "BObject/Materials/PairStringTexture.h"
#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <vector>

namespace Brenvik::BObject::Materials {

class MaterialApplyDescription {
public:
    using TextureAssignment = Brenvik::BUtilities::Types::DotNetExtended::PairStringTexture;

    const Brenvik::BObject::Materials::MaterialAccess& MaterialAccess() const {
        return _materialAccess;
    }
    const std::vector<TextureAssignment>& TextureAssignements() const {
        return _textureAssignements;
    }

    // The sum, with 32-bit wrap-around, of name hash × texture identity over the assignments that
    // have both a name and a texture.
    std::int32_t GetHashValue() const;

    // "_materialAccess", "_textureAssignements".
    static const engine::FieldTable<MaterialApplyDescription>& fieldTable();

    Brenvik::BObject::Materials::MaterialAccess _materialAccess;
    std::vector<TextureAssignment> _textureAssignements;
};

} // namespace Brenvik::BObject::Materials
