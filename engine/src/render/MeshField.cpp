// Mesh fields in scene and template files: {"mesh": name}, resolved by the container the
// document comes from.

#include "engine/render/Mesh.h"

namespace engine {

bool FieldCodec<std::shared_ptr<Mesh>>::read(const JsonTree& json, std::shared_ptr<Mesh>& value,
                                             ReadContext& context) {
    if (json.is_null()) {
        value.reset();
        return true;
    }
    const auto name = json.is_object() ? json.find("mesh") : json.end();
    if (name == json.end() || !name->is_string() || json.size() != 1) {
        context.error("expected {\"mesh\": name} or null, got " + describeJson(json));
        return false;
    }
    const std::string& meshName = name->get_ref<const std::string&>();
    // As with materials: an unresolved name is one error and reads as null, the record loads.
    ReadResolver* resolver = context.resolver();
    if (!resolver) {
        context.error("mesh '" + meshName +
                      "' cannot be resolved here: meshes are named only in templates of a "
                      "package; read as null");
        value.reset();
        return true;
    }
    value = resolver->findMesh(meshName);
    if (!value) {
        const std::string names = resolver->meshNames();
        context.error("no mesh '" + meshName + "' in " + resolver->describe() + " (it has " +
                      (names.empty() ? std::string("none") : names) + "); read as null");
    }
    return true;
}

JsonTree FieldCodec<std::shared_ptr<Mesh>>::write(const std::shared_ptr<Mesh>& value,
                                                  WriteContext&) {
    if (!value) {
        return nullptr;
    }
    return JsonTree{{"mesh", value->name()}};
}

} // namespace engine
