#pragma once
// What field codecs need besides the value itself: where they are (for error messages), how to
// turn reference ids into objects and back, and how to remap references when copying.
//
//   ReadContext   JSON -> value. Knows the file, the JSON path of the value being read, the ids
//                 of the objects read so far, and collects (and by default logs) errors.
//   WriteContext  value -> JSON. Knows the id of every object that is being written.
//   CopyContext   value -> value. Maps objects of a copied tree to their copies.
//   ReadResolver  names that fields resolve against inside a container (a package's materials,
//                 meshes and data assets), reached by the read contexts made in a
//                 ReadResolverScope.

#include "engine/core/Object.h"
#include "engine/platform/Json.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class ComponentRegistry;
class DataAsset;
class Material;
class Mesh;

// A JSON path such as "objects[0].components[1].fields._iCount", built while walking a document.
class JsonPath {
public:
    const std::string& text() const { return m_text; }
    std::size_t mark() const { return m_text.size(); }
    void restore(std::size_t mark) { m_text.resize(mark); }
    void set(std::string text) { m_text = std::move(text); }
    void pushKey(std::string_view key);
    void pushIndex(std::size_t index);

private:
    std::string m_text;
};

// Adds a key or an index to a path for the lifetime of the scope.
class JsonPathScope {
public:
    JsonPathScope(JsonPath& path, std::string_view key) : m_path(path), m_mark(path.mark()) {
        path.pushKey(key);
    }
    JsonPathScope(JsonPath& path, std::size_t index) : m_path(path), m_mark(path.mark()) {
        path.pushIndex(index);
    }
    ~JsonPathScope() { m_path.restore(m_mark); }
    JsonPathScope(const JsonPathScope&) = delete;
    JsonPathScope& operator=(const JsonPathScope&) = delete;

private:
    JsonPath& m_path;
    std::size_t m_mark;
};

// Reference ids in files are numbers or strings; both are keyed by their text ("7", "lamp").
using ReferenceIds = std::unordered_map<std::string, Object*>;

// What {"material": name} and {"asset": name} name while a container's document is read: a
// package resolves them to its own materials and data assets while it loads a template.
class ReadResolver {
public:
    virtual ~ReadResolver() = default;
    // The container in messages ("table.glb").
    virtual std::string describe() const = 0;
    // The material of that name; null when there is none (the caller records the error).
    virtual std::shared_ptr<Material> findMaterial(std::string_view name) = 0;
    // Materials by name, for messages ("'Oak', 'Ash'").
    virtual std::string materialNames() const = 0;
    // True when the container holds a data asset of that name: out is then the asset, or null
    // when it could not be made (that is logged). False: the name is looked up as usual.
    virtual bool findAsset(std::string_view name, std::shared_ptr<DataAsset>& out) = 0;
    // The mesh of that name; null when there is none (the caller records the error). Containers
    // without meshes keep the defaults.
    virtual std::shared_ptr<Mesh> findMesh(std::string_view name) { return nullptr; }
    // Meshes by name, for messages.
    virtual std::string meshNames() const { return {}; }
};

class ReadContext {
public:
    // file names the document in messages; empty for texts that are not files. With logErrors
    // every error is also logged at once.
    explicit ReadContext(std::string file = {}, bool logErrors = true);

    const std::string& file() const { return m_file; }
    JsonPath& path() { return m_path; }

    // Records an error at the current path: "<file>: <path>: <cause>".
    void error(std::string_view cause);
    const std::vector<std::string>& errors() const { return m_errors; }
    std::size_t errorCount() const { return m_errors.size(); }

    // The objects that {"ref": id} values may name; none means references cannot be read here.
    void setReferences(const ReferenceIds* ids) { m_ids = ids; }
    bool hasReferences() const { return m_ids != nullptr; }
    // The key of an id value, or empty when the value is neither a string nor an integer.
    static std::string idKey(const JsonTree& id);

    // Reads {"ref": id} or null. On success *out is the object (null for null). On failure the
    // error is recorded and false returned.
    bool readReference(const JsonTree& value, Object*& out);

    // The registry that resolves the methods of event bindings (the global one by default).
    const ComponentRegistry& registry() const;
    void setRegistry(const ComponentRegistry* registry) { m_registry = registry; }
    // A short description of an object for messages: "object 'Lamp'", "Light on 'Lamp'".
    std::string describe(const Object& object) const;

    // The resolver for material and asset names; null where names are not resolved (plain
    // scene files). A new context starts with the one of the innermost ReadResolverScope.
    ReadResolver* resolver() const { return m_resolver; }
    void setResolver(ReadResolver* resolver) { m_resolver = resolver; }

private:
    std::string m_file;
    JsonPath m_path;
    std::vector<std::string> m_errors;
    const ReferenceIds* m_ids = nullptr;
    const ComponentRegistry* m_registry = nullptr;
    ReadResolver* m_resolver = nullptr;
    bool m_log;
};

// Gives the read contexts made while it lives a resolver: the scene reader makes its own
// context, and this is how a package reaches it. Scopes nest; leaving one restores the outer.
class ReadResolverScope {
public:
    explicit ReadResolverScope(ReadResolver* resolver);
    ~ReadResolverScope();
    ReadResolverScope(const ReadResolverScope&) = delete;
    ReadResolverScope& operator=(const ReadResolverScope&) = delete;

private:
    ReadResolver* m_outer;
};

class WriteContext {
public:
    WriteContext() = default;

    // The ids of the objects being written; references to others are written as null.
    void setIds(const std::unordered_map<const Object*, int>* ids) { m_ids = ids; }
    JsonPath& path() { return m_path; }

    // {"ref": id}, or null for no object or one outside the written set (with a warning when
    // ids are known, since that reference is lost).
    JsonTree reference(const Object* target);
    // The ids that were referenced; the writer drops the ids nobody refers to.
    const std::unordered_set<int>& referencedIds() const { return m_referenced; }

private:
    const std::unordered_map<const Object*, int>* m_ids = nullptr;
    std::unordered_set<int> m_referenced;
    JsonPath m_path;
};

class CopyContext {
public:
    CopyContext() = default;

    // Registers the copy of an object; references to the original become references to it.
    void map(const Object& original, Object& copy) { m_map[&original] = &copy; }
    void reserve(std::size_t count) { m_map.reserve(count); }
    // The copy of an object inside the copied tree, or the object itself when it is outside.
    Object* remap(Object* original) const {
        if (!original) {
            return nullptr;
        }
        const auto found = m_map.find(original);
        return found == m_map.end() ? original : found->second;
    }

private:
    std::unordered_map<const Object*, Object*> m_map;
};

// A short description of a value for error messages: string "abc", number 3, an array, ...
std::string describeJson(const JsonTree& value);

} // namespace engine
