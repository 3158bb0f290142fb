/*
 * Loads data assets by name, builds them as the type their JSON names, and shares the result
 * between callers. load answers from a cache and otherwise goes through read, which fetches and
 * parses the resource; fromDocument starts from JSON that is already parsed and skips the cache.
 * Both end in make, which creates the object and fills its fields.
 */
#include "engine/scene/DataAsset.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"

namespace engine {

DataAssetRegistry& DataAssetRegistry::global() {
    static DataAssetRegistry registry;
    return registry;
}

const DataAssetType* DataAssetRegistry::find(std::string_view name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second.get();
}

std::shared_ptr<DataAsset> DataAssetRegistry::load(std::string_view name) {
    if (auto it = m_loaded.find(name); it != m_loaded.end()) {
        return it->second; // null for a name that failed before: logged once
    }
    std::shared_ptr<DataAsset> asset = read(name);
    // Failures are cached as null as well, so a missing or broken asset is not looked up again by
    // this registry. Callers asking for the same name share one object, and a change made by one
    // is seen by the others.
    m_loaded.emplace(std::string(name), asset);
    return asset;
}

std::shared_ptr<DataAsset> DataAssetRegistry::read(std::string_view name) const {
    const std::string resource = "assets/" + std::string(name);
    const auto text = resources::loadText(resource);
    if (!text) {
        log::error("[DataAsset] No data asset '" + std::string(name) + "' (resource '" + resource +
                   "')");
        return nullptr;
    }
    const JsonParseResult document = parseJson(*text);
    if (!document.ok()) {
        log::error("[DataAsset] " + resource + ": " + document.error->message);
        return nullptr;
    }
    const auto typeName = document.root()["type"].text();
    const DataAssetType* type = typeName ? find(*typeName) : nullptr;
    if (!type) {
        // A "type" that is not text ends up here too and is reported as missing.
        log::error(
            "[DataAsset] " + resource + ": type: " +
            (typeName ? "unknown data asset type '" + *typeName + "'" : std::string("missing")));
        return nullptr;
    }
    ReadContext context(resource);
    // Needed because the context takes over the resolver of the surrounding ReadResolverScope when
    // it is constructed.
    context.setResolver(nullptr); // shared resources never see the names of a package
    return make(*type, name, document.tree, context);
}

std::shared_ptr<DataAsset> DataAssetRegistry::fromDocument(std::string_view name,
                                                           const JsonTree& document,
                                                           ReadContext& context) const {
    // contains is tested before the lookup, since operator[] on a const tree needs the key to
    // exist.
    const JsonTree* typeName =
        document.is_object() && document.contains("type") ? &document["type"] : nullptr;
    const DataAssetType* type =
        typeName && typeName->is_string() ? find(typeName->get_ref<const std::string&>()) : nullptr;
    if (!type) {
        // Errors go to the caller's context, with the path to "type", where read writes straight
        // to the log.
        JsonPathScope at(context.path(), "type");
        context.error(typeName && typeName->is_string()
                          ? "unknown data asset type '" + typeName->get<std::string>() + "'"
                          : std::string("missing"));
        return nullptr;
    }
    return make(*type, name, document, context);
}

std::shared_ptr<DataAsset> DataAssetRegistry::make(const DataAssetType& type, std::string_view name,
                                                   const JsonTree& document, ReadContext& context) {
    std::shared_ptr<DataAsset> asset = type.create();
    asset->m_assetName = std::string(name);
    // "fields" is optional: without it the asset stays as type.create() made it.
    if (const auto fields = document.find("fields"); fields != document.end()) {
        JsonPathScope at(context.path(), "fields");
        // The result is not checked, so an asset with bad fields is still returned; the errors
        // remain in the context.
        type.readFields(*fields, *asset, context); // each bad field is logged; the rest is read
    }
    return asset;
}

void DataAssetRegistry::logWrongType(std::string_view name, std::string_view expected) const {
    log::error("[DataAsset] '" + std::string(name) + "' is not a " + std::string(expected));
}

} // namespace engine
