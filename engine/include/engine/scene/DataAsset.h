#pragma once
// Data assets: shared, designer-authored records (settings tables, colour lists, string tables)
// that components refer to by name instead of copying them.
//
// An asset is a text resource below "assets/" (Resources.h), e.g. resources/assets/Colours.json:
//
//     {"type": "ColourList", "fields": {"_colours": ["#ff0000", "#00ff00"]}}
//
// Its type is a name registered in the DataAssetRegistry with a field table, like components:
//
//     DataAssetRegistry::global().add<ColourList>("ColourList").field("_colours",
//     &ColourList::_colours);
//
// Loading the same name again gives the same object (shared by reference; identity comparisons
// hold across users). A component field of type std::shared_ptr<T> (T a DataAsset) is written in
// scene files as {"asset": "Colours"} (or null). Problems (missing resource, unknown type, bad
// fields) are logged once with the resource's name and the JSON path; a bad field keeps its
// default, a missing or untyped asset loads as null.
//
// While a package loads a template, {"asset": name} first names the package's own data asset of
// that name (ReadResolver in FieldContext.h), then the resources as above.

#include "engine/core/Object.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/FieldTable.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class DataAsset : public Object {
public:
    // The name it was loaded under ("Colours"); empty for assets made in code.
    const std::string& assetName() const { return m_assetName; }

private:
    friend class DataAssetRegistry;
    std::string m_assetName;
};

class DataAssetType {
public:
    virtual ~DataAssetType() = default;
    virtual std::shared_ptr<DataAsset> create() const = 0;
    virtual bool readFields(const JsonTree& fields, DataAsset& asset,
                            ReadContext& context) const = 0;
};

namespace detail {
template <class T>
class TypedDataAssetType final : public DataAssetType {
public:
    explicit TypedDataAssetType(std::string name) : table(std::move(name)) {}
    std::shared_ptr<DataAsset> create() const override { return std::make_shared<T>(); }
    bool readFields(const JsonTree& fields, DataAsset& asset, ReadContext& context) const override {
        return table.read(fields, static_cast<T&>(asset), context, UnknownFields::Report);
    }
    FieldTable<T> table;
};
} // namespace detail

class DataAssetRegistry {
public:
    static DataAssetRegistry& global();

    // Registers T under a name; returns its field table to add fields to. Registering again
    // returns the same table.
    template <class T>
    FieldTable<T>& add(const std::string& name) {
        static_assert(std::is_base_of_v<DataAsset, T> && std::is_default_constructible_v<T>);
        auto it = m_types.find(name);
        if (it == m_types.end()) {
            it = m_types.emplace(name, std::make_unique<detail::TypedDataAssetType<T>>(name)).first;
        }
        return static_cast<detail::TypedDataAssetType<T>&>(*it->second).table;
    }
    const DataAssetType* find(std::string_view name) const;

    // The asset stored under a name, loaded on first use; null (logged) when it cannot be made.
    std::shared_ptr<DataAsset> load(std::string_view name);
    template <class T>
    std::shared_ptr<T> load(std::string_view name) {
        std::shared_ptr<DataAsset> asset = load(name);
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (asset && !typed) {
            logWrongType(name, shortTypeName<T>());
        }
        return typed;
    }
    // Makes an asset from a document {"type": ..., "fields": ...} that lives elsewhere (a package
    // carries its own), named name. Problems are recorded in the context, whose resolver
    // resolves the names in the fields. Not kept here: the caller shares it. Null when the type
    // is missing or unknown.
    std::shared_ptr<DataAsset> fromDocument(std::string_view name, const JsonTree& document,
                                            ReadContext& context) const;
    // Forgets loaded assets (their users keep theirs); the next load reads the resource again.
    void clearCache() { m_loaded.clear(); }

private:
    std::shared_ptr<DataAsset> read(std::string_view name) const;
    static std::shared_ptr<DataAsset> make(const DataAssetType& type, std::string_view name,
                                           const JsonTree& document, ReadContext& context);
    void logWrongType(std::string_view name, std::string_view expected) const;

    std::map<std::string, std::unique_ptr<DataAssetType>, std::less<>> m_types;
    std::map<std::string, std::shared_ptr<DataAsset>, std::less<>> m_loaded;
};

// Asset references in fields: {"asset": "name"} or null. Copies share the asset.
template <class T>
requires std::derived_from<T, DataAsset>
struct FieldCodec<std::shared_ptr<T>> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, std::shared_ptr<T>& value, ReadContext& context) {
        if (json.is_null()) {
            value.reset();
            return true;
        }
        const auto name = json.is_object() ? json.find("asset") : json.end();
        if (name == json.end() || !name->is_string()) {
            context.error("expected {\"asset\": name} or null, got " + describeJson(json));
            return false;
        }
        const std::string& assetName = name->template get_ref<const std::string&>();
        std::shared_ptr<T> asset;
        std::shared_ptr<DataAsset> held;
        ReadResolver* resolver = context.resolver();
        const bool fromContainer = resolver && resolver->findAsset(assetName, held);
        if (fromContainer) {
            asset = std::dynamic_pointer_cast<T>(held);
        } else {
            asset = DataAssetRegistry::global().load<T>(assetName);
        }
        if (!asset) {
            context.error("data asset '" + assetName + "'" +
                          (fromContainer ? " of " + resolver->describe() : std::string()) +
                          " could not be loaded as " + std::string(shortTypeName<T>()));
            return false;
        }
        value = std::move(asset);
        return true;
    }
    static JsonTree write(const std::shared_ptr<T>& value, WriteContext&) {
        if (!value) {
            return nullptr;
        }
        return JsonTree{{"asset", value->assetName()}};
    }
};

} // namespace engine
