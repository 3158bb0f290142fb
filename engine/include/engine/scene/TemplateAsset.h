#pragma once
// A reference to an object template outside the scene file: a template file, or a template inside
// a model package file, both below the data folder (Folders.h). Written in scene files as
//
//     null                                                         not set
//     {"templateFile": "templates/Lamp.template.json"}
//     {"package": "resources/packages/lamp.glb", "template": "Lamp"}
//
// The template loads on the first get(), into the current world, with the component registry
// of the file the reference was read from:
//
//     TemplateAsset _goPrefabLocal;   // a component field
//     if (std::shared_ptr<ObjectTemplate> lamp = _goPrefabLocal.get()) {
//         instantiate(*lamp, &shelf.transform());
//     }
//
// A reference that cannot load (no such file, not a template or package, no such template in
// the package) gives null with one logged error naming the file; the failure is remembered, so
// later calls give null without logging again. Copies of a reference (copying a component
// copies its fields) share it: they load once and give the same template. References that name
// the same template while it is loaded also give the same one.
//
// Templates inside packages come through a PackageTemplateLoader, which the package layer
// installs when it is part of the program (scene/ knows nothing of package files); without one a
// package reference gives null with one logged error. The package layer's loader keeps the files
// it opened for references open, one per file, so that every template of one package shares the
// package's materials and data assets; closePackages() lets them go (templates already loaded
// stay usable).

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodec.h"

#include <memory>
#include <string>

namespace engine {

class ObjectTemplate;
class World;

// Loads templates out of package files for TemplateAsset. Implemented by the package layer.
class PackageTemplateLoader {
public:
    virtual ~PackageTemplateLoader() = default;
    // The template of that name in the package file at path, loaded into world with registry;
    // null when the file or the template cannot be loaded (the loader logs why, naming the file).
    virtual std::shared_ptr<ObjectTemplate> loadTemplate(World& world, const std::string& path,
                                                         const std::string& templateName,
                                                         const ComponentRegistry& registry) = 0;
    // Lets go of whatever it keeps open for later loads.
    virtual void closePackages() = 0;
};

class TemplateAsset {
public:
    // Not set: get() gives null, without an error.
    TemplateAsset() = default;
    // A template that exists already (made in code or by a test).
    explicit TemplateAsset(std::shared_ptr<ObjectTemplate> objectTemplate);
    // A template file below the data folder.
    static TemplateAsset fromFile(std::string templateFile,
                                  const ComponentRegistry& registry = ComponentRegistry::global());
    // A template inside a package file below the data folder.
    static TemplateAsset
    fromPackage(std::string packageFile, std::string templateName,
                const ComponentRegistry& registry = ComponentRegistry::global());

    bool isSet() const { return m_state != nullptr; }
    // The template, loaded on first use; null when not set or when it cannot load.
    std::shared_ptr<ObjectTemplate> get() const;

    // What the reference names; empty when it is not set or holds a template made in code.
    const std::string& templateFile() const;
    const std::string& packageFile() const;
    const std::string& templateName() const;

    // Closes the package files that references opened.
    static void closePackages();
    // The loader of templates inside packages; null uninstalls it. It must outlive its use.
    static void setPackageLoader(PackageTemplateLoader* loader);
    static PackageTemplateLoader* packageLoader();

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Template references in fields; copies share the reference.
template <>
struct FieldCodec<TemplateAsset> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, TemplateAsset& value, ReadContext& context);
    static JsonTree write(const TemplateAsset& value, WriteContext& context);
};

} // namespace engine
