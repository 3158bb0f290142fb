#include "engine/scene/TemplateAsset.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "engine/scene/ObjectTemplate.h"

#include <cstdint>
#include <map>

namespace engine {

struct TemplateAsset::State {
    enum class Kind { Given, File, Package };
    Kind kind = Kind::Given;
    std::string file; // the template file or the package file
    std::string templateName;
    const ComponentRegistry* registry = nullptr;
    std::shared_ptr<ObjectTemplate> loaded;
    bool failed = false;
};

namespace {

const std::string& noText() {
    static const std::string empty;
    return empty;
}

// Templates loaded for references, by what they name, while anything holds them.
std::map<std::string, std::weak_ptr<ObjectTemplate>>& sharedTemplates() {
    static std::map<std::string, std::weak_ptr<ObjectTemplate>> templates;
    return templates;
}

PackageTemplateLoader*& installedLoader() {
    static PackageTemplateLoader* loader = nullptr;
    return loader;
}

std::string belowData(const std::string& file) {
    return folders::data() + "/" + file;
}

bool livesIn(const ObjectTemplate& objectTemplate, const World& world) {
    SceneObject* root = objectTemplate.root();
    return root && &root->world() == &world;
}

} // namespace

TemplateAsset::TemplateAsset(std::shared_ptr<ObjectTemplate> objectTemplate) {
    if (objectTemplate) {
        m_state = std::make_shared<State>();
        m_state->loaded = std::move(objectTemplate);
    }
}

TemplateAsset TemplateAsset::fromFile(std::string templateFile, const ComponentRegistry& registry) {
    TemplateAsset asset;
    asset.m_state = std::make_shared<State>();
    asset.m_state->kind = State::Kind::File;
    asset.m_state->file = std::move(templateFile);
    asset.m_state->registry = &registry;
    return asset;
}

TemplateAsset TemplateAsset::fromPackage(std::string packageFile, std::string templateName,
                                         const ComponentRegistry& registry) {
    TemplateAsset asset;
    asset.m_state = std::make_shared<State>();
    asset.m_state->kind = State::Kind::Package;
    asset.m_state->file = std::move(packageFile);
    asset.m_state->templateName = std::move(templateName);
    asset.m_state->registry = &registry;
    return asset;
}

const std::string& TemplateAsset::templateFile() const {
    return m_state && m_state->kind == State::Kind::File ? m_state->file : noText();
}

const std::string& TemplateAsset::packageFile() const {
    return m_state && m_state->kind == State::Kind::Package ? m_state->file : noText();
}

const std::string& TemplateAsset::templateName() const {
    return m_state && m_state->kind == State::Kind::Package ? m_state->templateName : noText();
}

void TemplateAsset::closePackages() {
    if (PackageTemplateLoader* loader = packageLoader()) {
        loader->closePackages();
    }
}

void TemplateAsset::setPackageLoader(PackageTemplateLoader* loader) {
    installedLoader() = loader;
}

PackageTemplateLoader* TemplateAsset::packageLoader() {
    return installedLoader();
}

std::shared_ptr<ObjectTemplate> TemplateAsset::get() const {
    if (!m_state) {
        return nullptr;
    }
    State& state = *m_state;
    if (state.kind == State::Kind::Given || state.failed) {
        return state.loaded;
    }
    World* world = World::current();
    // Loaded before, unless its world has gone since: then it loads again into the current one.
    if (state.loaded && (state.loaded->root() || !world)) {
        return state.loaded;
    }
    state.loaded.reset();
    const std::string what =
        state.kind == State::Kind::File
            ? "template file '" + state.file + "'"
            : "package '" + state.file + "', template '" + state.templateName + "'";
    if (!world) {
        log::error("[Scene] " + what + ": there is no world to load the template into");
        state.failed = true;
        return nullptr;
    }

    auto& shared = sharedTemplates();
    const std::string path = belowData(state.file);
    const std::string key = path + "\n" + state.templateName + "\n" +
                            std::to_string(reinterpret_cast<std::uintptr_t>(state.registry));
    if (auto found = shared.find(key); found != shared.end()) {
        std::shared_ptr<ObjectTemplate> existing = found->second.lock();
        if (existing && livesIn(*existing, *world)) {
            state.loaded = std::move(existing);
            return state.loaded;
        }
    }

    // Each failure below is logged once by the loader, naming the file.
    if (state.kind == State::Kind::File) {
        state.loaded = ObjectTemplate::load(*world, path, *state.registry);
    } else if (PackageTemplateLoader* loader = packageLoader()) {
        state.loaded = loader->loadTemplate(*world, path, state.templateName, *state.registry);
    } else {
        log::error("[Scene] " + what + ": no package loader is installed");
    }
    if (!state.loaded) {
        state.failed = true;
        return nullptr;
    }
    std::erase_if(shared, [](const auto& entry) { return entry.second.expired(); });
    shared[key] = state.loaded;
    return state.loaded;
}

// ---- fields

bool FieldCodec<TemplateAsset>::read(const JsonTree& json, TemplateAsset& value,
                                     ReadContext& context) {
    if (json.is_null()) {
        value = TemplateAsset();
        return true;
    }
    auto text = [&json](const char* key) -> const std::string* {
        const auto found = json.find(key);
        if (found == json.end() || !found->is_string() ||
            found->get_ref<const std::string&>().empty()) {
            return nullptr;
        }
        return &found->get_ref<const std::string&>();
    };
    if (json.is_object()) {
        const std::string* file = text("templateFile");
        if (file && json.size() == 1) {
            value = TemplateAsset::fromFile(*file, context.registry());
            return true;
        }
        const std::string* package = text("package");
        const std::string* name = text("template");
        if (package && name && json.size() == 2) {
            value = TemplateAsset::fromPackage(*package, *name, context.registry());
            return true;
        }
    }
    context.error("expected null, {\"templateFile\": path} or {\"package\": file, \"template\": "
                  "name}, got " +
                  describeJson(json));
    return false;
}

JsonTree FieldCodec<TemplateAsset>::write(const TemplateAsset& value, WriteContext& context) {
    if (!value.templateFile().empty()) {
        return JsonTree{{"templateFile", value.templateFile()}};
    }
    if (!value.packageFile().empty()) {
        return JsonTree{{"package", value.packageFile()}, {"template", value.templateName()}};
    }
    if (value.isSet()) {
        log::warning("[Scene] " + context.path().text() +
                     ": a template made in code has no file to name and is written as null");
    }
    return nullptr;
}

} // namespace engine
