// Material fields in scene and template files: {"material": name}, resolved by the container
// the document comes from.

#include "engine/render/Material.h"

namespace engine {

bool FieldCodec<std::shared_ptr<Material>>::read(const JsonTree& json,
                                                 std::shared_ptr<Material>& value,
                                                 ReadContext& context) {
    if (json.is_null()) {
        value.reset();
        return true;
    }
    const auto name = json.is_object() ? json.find("material") : json.end();
    if (name == json.end() || !name->is_string() || json.size() != 1) {
        context.error("expected {\"material\": name} or null, got " + describeJson(json));
        return false;
    }
    const std::string& materialName = name->get_ref<const std::string&>();
    // An unresolved name reads as null and is one error, but does not fail the enclosing record
    // or list: one missing material must not empty a whole table of materials.
    ReadResolver* resolver = context.resolver();
    if (!resolver) {
        context.error("material '" + materialName +
                      "' cannot be resolved here: materials are named only in templates of a "
                      "package; read as null");
        value.reset();
        return true;
    }
    value = resolver->findMaterial(materialName);
    if (!value) {
        const std::string names = resolver->materialNames();
        context.error("no material '" + materialName + "' in " + resolver->describe() +
                      " (it has " + (names.empty() ? std::string("none") : names) +
                      "); read as null");
    }
    return true;
}

JsonTree FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& value,
                                                      WriteContext&) {
    if (!value) {
        return nullptr;
    }
    return JsonTree{{"material", value->name()}};
}

} // namespace engine
