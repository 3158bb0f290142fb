#include "PackPreview.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceOption.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "app/Headless/ArticleApply.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/ContentHash.h"
#include "engine/package/Package.h"
#include "engine/package/PackageManifest.h"
#include "engine/platform/Files.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "pack/PackBuild.h"
#include "pack/Preview.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace pack {

namespace {

using Brenvik::Zelvar::ArticleInstance;

// The material names of every drawn renderer, by object path.
using DrawnMaterials = std::map<std::string, std::vector<std::string>>;

const engine::MeshRenderer* drawnRenderer(const engine::SceneObject& object) {
    const auto* renderer = object.getComponent<engine::MeshRenderer>();
    return renderer && renderer->enabled() && renderer->mesh() && object.activeInHierarchy()
               ? renderer
               : nullptr;
}

std::vector<std::string> materialNames(const engine::MeshRenderer& renderer) {
    std::vector<std::string> names;
    for (const auto& material : renderer.sharedMaterials()) {
        names.push_back(material ? material->name() : std::string());
    }
    return names;
}

// Drawn only: the default state's renderers. Otherwise every renderer with a mesh, active or
// not: an option may hide the default object and show another in its material (a top of each
// wood), and the default object then carries the option's material all the same.
void captureMaterials(const engine::SceneObject& object, const std::string& path, bool drawnOnly,
                      DrawnMaterials& drawn) {
    if (drawnOnly && !object.activeInHierarchy()) {
        return;
    }
    const auto* renderer = object.getComponent<engine::MeshRenderer>();
    if (drawnOnly ? drawnRenderer(object) != nullptr : renderer && renderer->mesh()) {
        drawn[path] = materialNames(*renderer);
    }
    for (const engine::Transform* child : object.transform().children()) {
        captureMaterials(child->sceneObject(), path + "/" + child->sceneObject().name(), drawnOnly,
                         drawn);
    }
}

class PackageIndex {
public:
    explicit PackageIndex(const engine::Package& package) {
        for (std::size_t i = 0; i < package.meshes().size(); ++i) {
            m_meshes.try_emplace(package.meshes()[i].name, static_cast<int>(i));
        }
        for (std::size_t i = 0; i < package.materials().size(); ++i) {
            m_materials.try_emplace(package.materials()[i].name, static_cast<int>(i));
        }
    }
    int mesh(const std::string& name) const { return find(m_meshes, name); }
    // A material made at run time (a textured copy) is not in the package: -1, and the preview
    // keeps the primitive's own material, the one it was made from.
    int material(const std::string& name) const { return find(m_materials, name); }

private:
    static int find(const std::map<std::string, int>& index, const std::string& name) {
        const auto found = index.find(name);
        return found != index.end() ? found->second : -1;
    }
    std::map<std::string, int> m_meshes;
    std::map<std::string, int> m_materials;
};

// The active objects as preview nodes; the root sits at the origin, wherever it was spawned.
PreviewNode previewNode(const engine::SceneObject& object, const PackageIndex& index, bool root) {
    PreviewNode node;
    node.name = object.name();
    if (!root) {
        const engine::Transform& transform = object.transform();
        const glm::vec3& position = transform.localPosition();
        const glm::quat& rotation = transform.localRotation();
        const glm::vec3& scale = transform.localScale();
        node.position = {position.x, position.y, position.z};
        node.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
        node.scale = {scale.x, scale.y, scale.z};
    }
    if (const engine::MeshRenderer* renderer = drawnRenderer(object)) {
        node.mesh = index.mesh(renderer->mesh()->name());
        if (node.mesh >= 0) {
            for (const std::string& name : materialNames(*renderer)) {
                node.materials.push_back(index.material(name));
            }
        }
    }
    for (const engine::Transform* child : object.transform().children()) {
        if (child->sceneObject().activeSelf()) {
            node.children.push_back(previewNode(child->sceneObject(), index, false));
        }
    }
    return node;
}

// Each material option as a variant: the option chosen on its own, the materials that differ
// from the default state recorded for the preview nodes, and the default chosen again. Options
// that change no drawn material (a size, a visibility) give no variant; nor does a group of them.
struct OptionMaterials {
    std::string name; // "group/option"
    DrawnMaterials changed;
};

using Choices = std::map<std::string, std::string>; // group ID -> option SKU

// Every group back on its default option. Choosing an option can change the choice of another
// group (a cover that does not go with the legs chosen), and choosing the first one back does
// not undo that, so the groups are set again until all hold their defaults.
void restoreChoices(Brenvik::Zelvar::ArticleApplySession& session, ArticleInstance& instance,
                    const Brenvik::Zelvar::ArticleConfiguration& configuration,
                    const Choices& choices) {
    const auto& groups = configuration.ArticelConfigurationOptionGroups();
    for (std::size_t pass = 0; pass <= groups.size(); ++pass) {
        bool restored = true;
        for (const auto& group : groups) {
            if (!group || !group->IDName() || !choices.contains(*group->IDName())) {
                continue;
            }
            const std::string& sku = choices.at(*group->IDName());
            const auto* current = instance.GetArticleInstanceOption(*group->IDName());
            if (!current || current->SKU() != sku) {
                restored = false;
                Brenvik::Zelvar::ApplyChoice(instance, *group->IDName(), sku);
            }
        }
        session.Step();
        if (restored) {
            return;
        }
    }
    engine::log::error("[zelvar-pack] " + instance.sceneObject().name() +
                       ": the default choices could not be restored; the variants after this "
                       "one may be wrong");
}

// The materials that differ, at the default state's drawn paths, once the option is chosen: on its
// own when the default choices offer it, else after one other choice that does (the difference
// then taken against that choice alone). None when no such choice offers it.
std::optional<DrawnMaterials>
optionMaterials(Brenvik::Zelvar::ArticleApplySession& session, ArticleInstance& instance,
                const Brenvik::Zelvar::ArticleConfiguration& configuration,
                const std::string& groupID, const std::string& sku, const Choices& defaultChoices,
                const DrawnMaterials& defaults) {
    using Brenvik::Zelvar::ApplyChoice;
    const std::string root = instance.sceneObject().name();
    auto capture = [&] {
        session.Step();
        DrawnMaterials state;
        captureMaterials(instance.sceneObject(), root, false, state);
        return state;
    };
    auto difference = [&](const DrawnMaterials& before, const DrawnMaterials& after) {
        DrawnMaterials changed;
        for (const auto& [path, materials] : after) {
            const auto was = before.find(path);
            if (defaults.contains(path) && was != before.end() && was->second != materials) {
                changed.emplace(path, materials);
            }
        }
        return changed;
    };
    if (!ApplyChoice(instance, groupID, sku)) {
        DrawnMaterials changed = difference(defaults, capture());
        restoreChoices(session, instance, configuration, defaultChoices);
        return changed;
    }
    restoreChoices(session, instance, configuration, defaultChoices);
    for (const auto& other : configuration.ArticelConfigurationOptionGroups()) {
        if (!other || !other->IDName() || *other->IDName() == groupID ||
            !other->OptionCollectionAllOptions() || !defaultChoices.contains(*other->IDName())) {
            continue;
        }
        const std::string otherID = *other->IDName();
        const std::string& otherChosen = defaultChoices.at(otherID);
        for (const auto& option : other->OptionCollectionAllOptions()->Options()) {
            if (!option || !option->SKU() || *option->SKU() == otherChosen) {
                continue;
            }
            std::optional<DrawnMaterials> changed;
            if (!ApplyChoice(instance, otherID, *option->SKU())) {
                const DrawnMaterials baseline = capture();
                if (!ApplyChoice(instance, groupID, sku)) {
                    changed = difference(baseline, capture());
                }
            }
            restoreChoices(session, instance, configuration, defaultChoices);
            if (changed) {
                return changed;
            }
        }
    }
    return std::nullopt;
}

std::vector<OptionMaterials> materialOptions(Brenvik::Zelvar::ArticleApplySession& session,
                                             ArticleInstance& instance,
                                             const DrawnMaterials& defaults) {
    std::vector<OptionMaterials> options;
    const auto configuration = instance.ArticleConfigurationCurrent();
    if (!configuration) {
        return options;
    }
    // The default choice of every group, taken before any option is tried.
    Choices defaultChoices;
    for (const auto& group : configuration->ArticelConfigurationOptionGroups()) {
        const auto* current = group && group->IDName()
                                  ? instance.GetArticleInstanceOption(*group->IDName())
                                  : nullptr;
        if (current && current->SKU()) {
            defaultChoices.emplace(*group->IDName(), *current->SKU());
        }
    }
    for (const auto& group : configuration->ArticelConfigurationOptionGroups()) {
        if (!group || !group->IDName() || !group->OptionCollectionAllOptions() ||
            !defaultChoices.contains(*group->IDName())) {
            continue;
        }
        const std::string groupID = *group->IDName();
        const std::string& chosen = defaultChoices.at(groupID);
        for (const auto& option : group->OptionCollectionAllOptions()->Options()) {
            if (!option || !option->SKU()) {
                continue;
            }
            const std::string sku = *option->SKU();
            OptionMaterials entry{groupID + "/" + sku, {}};
            if (sku != chosen) {
                std::optional<DrawnMaterials> changed = optionMaterials(
                    session, instance, *configuration, groupID, sku, defaultChoices, defaults);
                if (!changed) {
                    engine::log::debug("[zelvar-pack] no variant " + entry.name +
                                       ": not on offer with the default choices nor with "
                                       "one other choice");
                    continue;
                }
                entry.changed = std::move(*changed);
            }
            options.push_back(std::move(entry));
        }
    }
    // Only groups whose options change materials; every option of such a group is a variant (the
    // default one too, so a viewer can switch back).
    std::vector<OptionMaterials> kept;
    std::map<std::string, bool> groupChanges;
    for (const OptionMaterials& option : options) {
        const std::string group = option.name.substr(0, option.name.find('/'));
        groupChanges[group] = groupChanges[group] || !option.changed.empty();
    }
    for (OptionMaterials& option : options) {
        if (groupChanges[option.name.substr(0, option.name.find('/'))]) {
            kept.push_back(std::move(option));
        }
    }
    return kept;
}

void fillVariants(PreviewNode& node, const std::string& path,
                  const std::vector<OptionMaterials>& options, const DrawnMaterials& defaults,
                  const PackageIndex& index) {
    if (node.mesh >= 0) {
        for (const OptionMaterials& option : options) {
            const auto changed = option.changed.find(path);
            std::vector<int> choice;
            if (changed != option.changed.end()) {
                for (const std::string& name : changed->second) {
                    choice.push_back(index.material(name));
                }
            }
            node.variantMaterials.push_back(std::move(choice));
        }
        // The default option of a group maps back to the default materials explicitly, so that
        // a viewer shows the default look on it even after another variant.
        const auto drawn = defaults.find(path);
        for (std::size_t v = 0; v < options.size() && drawn != defaults.end(); ++v) {
            if (!node.variantMaterials[v].empty()) {
                continue;
            }
            const std::string group = options[v].name.substr(0, options[v].name.find('/'));
            bool groupChangesNode = false;
            for (const OptionMaterials& other : options) {
                groupChangesNode = groupChangesNode || (other.name.starts_with(group + "/") &&
                                                        other.changed.contains(path));
            }
            if (groupChangesNode) {
                for (const std::string& name : drawn->second) {
                    node.variantMaterials[v].push_back(index.material(name));
                }
            }
        }
    }
    for (PreviewNode& child : node.children) {
        fillVariants(child, path + "/" + child.name, options, defaults, index);
    }
}

std::string packageFileOf(std::string_view article) {
    std::string name(article);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name + ".glb";
}

engine::FileStatus writeManifest(const std::string& folder, std::string_view platform) {
    engine::FileResult<std::vector<engine::DirectoryEntry>> entries = engine::files::list(folder);
    if (!entries) {
        return {entries.error};
    }
    engine::PackageManifest manifest;
    for (const engine::DirectoryEntry& entry : entries.value) {
        if (entry.isDirectory || !entry.name.ends_with(".glb")) {
            continue;
        }
        engine::FileResult<std::vector<std::uint8_t>> bytes =
            engine::files::readBytes(folder + "/" + entry.name);
        if (!bytes) {
            return {bytes.error};
        }
        manifest.set(platform, entry.name, engine::ContentHash::of(bytes.value));
    }
    return engine::files::writeText(folder + "/" + std::string(platform), manifest.toText());
}

} // namespace

PreviewRunResult previewPackages(const std::string& dataFolder) {
    PreviewRunResult result;
    const std::string bundles = dataFolder + "/AssetBundles";
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> rewritten;
    {
        Brenvik::Zelvar::ArticleApplySession session(dataFolder);
        if (!session.Ready()) {
            result.errors.push_back(session.Error());
            return result;
        }
        for (std::string_view name : Brenvik::Zelvar::ArticleNames()) {
            const std::string file = packageFileOf(name);
            const std::string path = bundles + "/Linux/" + file;
            if (!engine::files::isFile(path)) {
                engine::log::debug("[zelvar-pack] " + std::string(name) + ": no package " + path);
                continue;
            }
            engine::FileResult<std::vector<std::uint8_t>> bytes = engine::files::readBytes(path);
            if (!bytes) {
                result.errors.push_back(bytes.error);
                continue;
            }
            engine::PackageOpenResult opened = engine::Package::open(bytes.value, file);
            ArticleInstance* instance =
                opened ? session.Spawn(*Brenvik::Zelvar::ArticleFromName(name)) : nullptr;
            if (!instance) {
                result.errors.push_back(std::string(name) + ": " +
                                        (opened ? session.Error() : path + " does not open"));
                continue;
            }
            session.Step();
            const PackageIndex index(*opened.package);
            const std::string root = instance->sceneObject().name();
            DrawnMaterials defaults;
            captureMaterials(instance->sceneObject(), root, true, defaults);
            PreviewScene scene;
            scene.roots.push_back(previewNode(instance->sceneObject(), index, true));
            const std::vector<OptionMaterials> options =
                materialOptions(session, *instance, defaults);
            for (const OptionMaterials& option : options) {
                scene.variants.push_back(option.name);
            }
            fillVariants(scene.roots.front(), root, options, defaults, index);
            PreviewResult written = addPreviewScene(bytes.value, scene);
            if (!written.ok()) {
                result.errors.push_back(path + ": " + written.error);
                continue;
            }
            rewritten.emplace_back(file, std::move(written.bytes));
        }
    }
    if (!result.errors.empty()) {
        return result;
    }
    std::vector<std::string> folders;
    for (std::string_view platform : kPlatforms) {
        folders.push_back(bundles + "/" + std::string(platform));
    }
    folders.push_back(dataFolder + "/resources/packages");
    for (const auto& [file, bytes] : rewritten) {
        for (const std::string& folder : folders) {
            if (!engine::files::isFile(folder + "/" + file)) {
                continue;
            }
            if (engine::FileStatus status = engine::files::writeBytes(folder + "/" + file, bytes);
                !status) {
                result.errors.push_back(status.error);
                return result;
            }
        }
        result.rewritten.push_back(file);
    }
    for (std::size_t i = 0; i < std::size(kPlatforms); ++i) {
        if (engine::FileStatus status = writeManifest(folders[i], kPlatforms[i]); !status) {
            result.errors.push_back(status.error);
        }
    }
    return result;
}

} // namespace pack
