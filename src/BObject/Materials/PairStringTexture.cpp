#include "BObject/Materials/PairStringTexture.h"

using Brenvik::BUtilities::Types::DotNetExtended::PairStringTexture;

namespace {

// The texture of one property of a package material; null with an error when it cannot be found.
std::shared_ptr<engine::Texture> findTexture(const std::string& material,
                                             const std::string& property,
                                             engine::ReadContext& context) {
    engine::ReadResolver* resolver = context.resolver();
    if (!resolver) {
        context.error("texture of material '" + material +
                      "' cannot be resolved here: materials are named only in templates of a "
                      "package; read as none");
        return nullptr;
    }
    const std::shared_ptr<engine::Material> source = resolver->findMaterial(material);
    if (!source) {
        context.error("no material '" + material + "' in " + resolver->describe() +
                      "; texture read as none");
        return nullptr;
    }
    std::shared_ptr<engine::Texture> texture = source->texture(property);
    if (!texture) {
        context.error("material '" + material + "' has no texture in '" + property +
                      "'; read as none");
    }
    return texture;
}

} // namespace

bool engine::FieldCodec<PairStringTexture>::read(const JsonTree& json, Value& value,
                                                 ReadContext& context) {
    if (!json.is_object()) {
        context.error("expected {\"_key\": name, \"_value\": ...}, got " + describeJson(json));
        return false;
    }
    Value result;
    if (const auto key = json.find("_key"); key != json.end()) {
        if (!key->is_string()) {
            context.error("_key: expected a text, got " + describeJson(*key));
            return false;
        }
        result.SetKey(key->get<std::string>());
    }
    if (const auto texture = json.find("_value"); texture != json.end() && !texture->is_null()) {
        const auto material = texture->is_object() ? texture->find("material") : texture->end();
        const auto property = texture->is_object() ? texture->find("property") : texture->end();
        if (material == texture->end() || !material->is_string() || property == texture->end() ||
            !property->is_string()) {
            context.error(
                "_value: expected {\"material\": name, \"property\": name} or null, got " +
                describeJson(*texture));
            return false;
        }
        result._sourceMaterial = material->get<std::string>();
        result._sourceProperty = property->get<std::string>();
        result.SetValue(findTexture(result._sourceMaterial, result._sourceProperty, context));
    }
    value = std::move(result);
    return true;
}

engine::JsonTree engine::FieldCodec<PairStringTexture>::write(const Value& value, WriteContext&) {
    JsonTree json = JsonTree::object();
    json["_key"] = value.Key();
    if (value._sourceMaterial.empty()) {
        json["_value"] = nullptr;
    } else {
        json["_value"] = {{"material", value._sourceMaterial}, {"property", value._sourceProperty}};
    }
    return json;
}
