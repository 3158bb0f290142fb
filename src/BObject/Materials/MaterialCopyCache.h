#pragma once
// Textured copies of source materials, made once per (source material, texture set) and shared
// by every slot that needs that combination. The option-change components that apply materials
// keep one cache each; copies live as long as the component.

#include "BObject/Materials/MaterialApplyDescription.h"
#include "BObject/Materials/PairStringStringField.h"
#include "BUtilities/Types/Pair.h"
#include "engine/render/Material.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Brenvik::BObject::Materials {

// Cache key → copy.
using MaterialCopies = std::map<std::string, std::shared_ptr<engine::Material>>;
// Assignment property name → the property actually set on the material.
using TexturePropertyNameRemap = std::vector<BUtilities::Types::DotNetExtended::PairStringString>;

// "<source identity>_<texture hash>".
std::string MaterialCopyKey(const engine::Material& source,
                            const MaterialApplyDescription& description);

// Writes source, with the description's textures set on a cached copy of it, into the
// description's slot. A missing source or an invalid slot changes nothing; an assignment whose
// (remapped) property the material lacks is skipped.
void ApplyMaterialCopy(MaterialCopies& cache, const TexturePropertyNameRemap& remap,
                       const std::shared_ptr<engine::Material>& source,
                       const MaterialApplyDescription& description);

} // namespace Brenvik::BObject::Materials
