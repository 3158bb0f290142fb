#include "BObject/Materials/MaterialCopyCache.h"

namespace Brenvik::BObject::Materials {

namespace {

const std::string& remapped(const TexturePropertyNameRemap& remap, const std::string& name) {
    for (const auto& pair : remap) {
        if (pair.Key() == name) {
            return pair.Value();
        }
    }
    return name;
}

} // namespace

std::string MaterialCopyKey(const engine::Material& source,
                            const MaterialApplyDescription& description) {
    return std::to_string(source.instanceId()) + "_" + std::to_string(description.GetHashValue());
}

void ApplyMaterialCopy(MaterialCopies& cache, const TexturePropertyNameRemap& remap,
                       const std::shared_ptr<engine::Material>& source,
                       const MaterialApplyDescription& description) {
    // Invalid slots are skipped without the slot's warning; only direct reads and writes log it.
    if (!source || description.MaterialAccess().Invalid()) {
        return;
    }
    const std::string key = MaterialCopyKey(*source, description);
    auto found = cache.find(key);
    if (found == cache.end()) {
        std::shared_ptr<engine::Material> copy = source->copy();
        for (const auto& assignment : description.TextureAssignements()) {
            if (assignment.Key().empty()) {
                continue;
            }
            const std::string& property = remapped(remap, assignment.Key());
            if (copy->hasTexture(property)) {
                copy->setTexture(property, assignment.Value());
            }
        }
        found = cache.emplace(key, std::move(copy)).first;
    }
    description.MaterialAccess().SetMaterial(found->second);
}

} // namespace Brenvik::BObject::Materials
