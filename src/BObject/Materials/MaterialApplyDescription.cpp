#include "BObject/Materials/MaterialApplyDescription.h"

namespace Brenvik::BObject::Materials {

namespace {

// FNV-1a: the same value for the same text on every platform.
std::uint32_t textHash(const std::string& text) {
    std::uint32_t hash = 2166136261u;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 16777619u;
    }
    return hash;
}

} // namespace

std::int32_t MaterialApplyDescription::GetHashValue() const {
    std::uint32_t hash = 1;
    for (const TextureAssignment& assignment : _textureAssignements) {
        if (assignment.Key().empty() || !assignment.Value()) {
            continue;
        }
        hash += textHash(assignment.Key()) *
                static_cast<std::uint32_t>(assignment.Value()->instanceId());
    }
    return static_cast<std::int32_t>(hash);
}

const engine::FieldTable<MaterialApplyDescription>& MaterialApplyDescription::fieldTable() {
    static const engine::FieldTable<MaterialApplyDescription> table = [] {
        engine::FieldTable<MaterialApplyDescription> t("MaterialApplyDescription");
        t.field("_materialAccess", &MaterialApplyDescription::_materialAccess)
            .field("_textureAssignements", &MaterialApplyDescription::_textureAssignements);
        return t;
    }();
    return table;
}

} // namespace Brenvik::BObject::Materials
