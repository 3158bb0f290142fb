#include "app/Headless/ArticleApply.h"

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Folders.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "model-behaviours/Lights/LightControl.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace Brenvik::Zelvar {

namespace {

using ArticlePrefab::ArticlePrefabAssetLoader;
using ArticlePrefab::ArticlePrefabConfigurationCustomLoader;
using ArticlePrefab::ArticlePrefabConfigurationLoader;
using ArticlePrefab::ArticlePrefabManager;
using ArticlePrefab::ArticlePrefabSpawnRequestResult;
using ArticlePrefab::EArticle;
using ArticlePrefab::EArticlePrefabSource;

constexpr int kSpawnFrameLimit = 1000;

// A folder of its own below the system's temporary folder.
std::string FreshPersistentFolder() {
    static std::atomic<unsigned> counter{0};
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::filesystem::path folder =
        (error ? std::filesystem::path("/tmp") : base) /
        ("zelvar-apply-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    return folder.string();
}

// Rounded to four decimals, without a negative zero: the same state always prints the same.
double Stable(float value) {
    const double rounded = std::round(static_cast<double>(value) * 10000.0) / 10000.0;
    return rounded == 0.0 ? 0.0 : rounded;
}

template <class Vector>
engine::JsonTree StableArray(const Vector& vector, int count) {
    engine::JsonTree array = engine::JsonTree::array();
    for (int i = 0; i < count; ++i) {
        array.push_back(Stable(vector[i]));
    }
    return array;
}

engine::JsonTree RenderersJSON(const engine::SceneObject& object) {
    engine::JsonTree renderers = engine::JsonTree::array();
    for (const engine::MeshRenderer* renderer : object.getComponents<engine::MeshRenderer>()) {
        engine::JsonTree materials = engine::JsonTree::array();
        for (const auto& material : renderer->sharedMaterials()) {
            engine::JsonTree entry = engine::JsonTree::object();
            if (material) {
                entry["name"] = material->name();
                entry["color"] = StableArray(material->mainColor(), 4);
            } else {
                entry["name"] = nullptr;
            }
            materials.push_back(std::move(entry));
        }
        engine::JsonTree json = engine::JsonTree::object();
        json["enabled"] = renderer->enabled();
        json["materials"] = std::move(materials);
        renderers.push_back(std::move(json));
    }
    return renderers;
}

engine::JsonTree LightJSON(const engine::Light& light) {
    engine::JsonTree json = engine::JsonTree::object();
    json["enabled"] = light.enabled();
    json["type"] = std::string(engine::enumName(light.type));
    json["color"] = StableArray(light.color, 4);
    json["intensity"] = Stable(light.intensity);
    json["range"] = Stable(light.range);
    json["spotAngle"] = Stable(light.spotAngle);
    return json;
}

engine::JsonTree LightControlJSON(const ModelBehaviours::LightControl& control) {
    engine::JsonTree json = engine::JsonTree::object();
    json["tag"] = control.Tag();
    json["intensity"] = Stable(control.Item().Intensity());
    json["angle"] = StableArray(control.Item().Angle(), 3);
    return json;
}

void AppendObjects(const engine::SceneObject& object, const std::string& parentPath,
                   engine::JsonTree& objects) {
    const std::string path = parentPath.empty() ? object.name() : parentPath + "/" + object.name();
    const engine::Transform& transform = object.transform();
    engine::JsonTree json = engine::JsonTree::object();
    json["path"] = path;
    json["active"] = object.activeSelf();
    json["activeInHierarchy"] = object.activeInHierarchy();
    json["position"] = StableArray(transform.localPosition(), 3);
    json["rotation"] = StableArray(transform.localEulerAngles(), 3);
    json["scale"] = StableArray(transform.localScale(), 3);
    if (object.getComponent<engine::MeshRenderer>()) {
        json["renderers"] = RenderersJSON(object);
    }
    if (const auto* light = object.getComponent<engine::Light>()) {
        json["light"] = LightJSON(*light);
    }
    if (const auto* control = object.getComponent<ModelBehaviours::LightControl>()) {
        json["lightControl"] = LightControlJSON(*control);
    }
    objects.push_back(std::move(json));
    for (const engine::Transform* child : transform.children()) {
        AppendObjects(child->sceneObject(), path, objects);
    }
}

EArticlePrefabSource ShippedAndBuiltIn() {
    return static_cast<EArticlePrefabSource>(static_cast<int>(EArticlePrefabSource::Local) |
                                             static_cast<int>(EArticlePrefabSource::Reference));
}

std::string OptionList(ArticleConfigurationOptionGroup& group) {
    std::string list;
    for (const auto& option : group.OptionCollectionAllOptions()->Options()) {
        if (option && option->SKU()) {
            list += (list.empty() ? "" : ", ") + *option->SKU();
        }
    }
    return list;
}

std::string GroupList(const ArticleConfiguration& configuration) {
    std::string list;
    for (const auto& group : configuration.ArticelConfigurationOptionGroups()) {
        if (group && group->IDName()) {
            list += (list.empty() ? "" : ", ") + *group->IDName();
        }
    }
    return list;
}

} // namespace

ArticleApplySession::ArticleApplySession(std::string dataFolder, std::string_view sceneName)
    : ArticleApplySession(Settings{std::move(dataFolder), std::string(sceneName), std::nullopt}) {}

ArticleApplySession::ArticleApplySession(const Settings& settings)
    : _persistentFolder(settings.persistentFolder ? *settings.persistentFolder
                                                  : FreshPersistentFolder()),
      _removeFolder(!settings.persistentFolder) {
    engine::FolderSettings folders;
    folders.applicationName = "Zelvar";
    folders.shippedData = settings.dataFolder;
    folders.persistent = _persistentFolder;
    if (!engine::configureFolders(folders)) {
        _error = "cannot create the session's folder " + _persistentFolder;
        return;
    }
    RegisterZelvarComponents(engine::ComponentRegistry::global());
    _scenes = std::make_unique<engine::SceneManager>(_world, settings.dataFolder);
    if (!_scenes->loadBuildSettings() || !_scenes->loadScene(settings.sceneName)) {
        _error = "no scene '" + settings.sceneName + "' in the data folder " + settings.dataFolder;
        return;
    }
    _world.step(0.0f);
    if (settings.sceneName == "Main" && !FindLoaders()) {
        _error = "the scene 'Main' lacks an article loader or manager";
    }
}

bool ArticleApplySession::FindLoaders() {
    auto* assets = _world.findFirst<ArticlePrefabAssetLoader>();
    auto* configurations = _world.findFirst<ArticlePrefabConfigurationLoader>();
    auto* custom = _world.findFirst<ArticlePrefabConfigurationCustomLoader>();
    if (!_world.findFirst<ArticlePrefabManager>() || !assets || !configurations || !custom) {
        return false;
    }
    assets->SetSourceLimit(ShippedAndBuiltIn());
    configurations->SetSourceLimit(ShippedAndBuiltIn());
    custom->SetSourceLimit(ShippedAndBuiltIn());
    _loadersFound = true;
    return true;
}

bool ArticleApplySession::MainSceneReady() {
    return Ready() && (_loadersFound || FindLoaders());
}

ArticleApplySession::~ArticleApplySession() {
    _scenes.reset();
    if (_removeFolder) {
        std::error_code ignored;
        std::filesystem::remove_all(_persistentFolder, ignored);
    }
}

ArticleInstance* ArticleApplySession::Spawn(EArticle article) {
    auto* manager = MainSceneReady() ? _world.findFirst<ArticlePrefabManager>() : nullptr;
    if (!Ready() || !manager) {
        if (Ready()) {
            _error = "the article manager is gone";
        }
        return nullptr;
    }
    bool done = false;
    engine::Ref<engine::SceneObject> spawned;
    manager->SpawnArticleAsync(
        article,
        [&](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
            spawned = result.ObjectInstance;
            done = true;
        },
        [&](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult&) { done = true; },
        ArticlePrefab::EArticleQueueAddRequestMode::AlwaysAdd);
    for (int frame = 0; frame < kSpawnFrameLimit && !done; ++frame) {
        Step();
    }
    const std::string name(engine::enumName(article));
    engine::SceneObject* object = spawned.get();
    auto* instance = object ? object->getComponent<ArticleInstance>() : nullptr;
    if (!instance) {
        _error = done ? "the article " + name + " could not be spawned (see the log)"
                      : "the article " + name + " did not spawn within " +
                            std::to_string(kSpawnFrameLimit) + " frames";
        return nullptr;
    }
    return instance;
}

void ArticleApplySession::Step() {
    _world.step(1.0f / 60.0f);
}

std::optional<EArticle> ArticleFromName(std::string_view name) {
    const auto article = engine::enumFromName<EArticle>(name);
    if (!article || *article == EArticle::Unset) {
        return std::nullopt;
    }
    return article;
}

std::vector<std::string_view> ArticleNames() {
    std::vector<std::string_view> names;
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        if (entry.value != EArticle::Unset) {
            names.push_back(entry.name);
        }
    }
    return names;
}

std::optional<std::string> ApplyChoice(ArticleInstance& instance, const std::string& groupID,
                                       const std::string& optionSKU) {
    const auto& configuration = instance.ArticleConfigurationCurrent();
    if (!configuration) {
        return "the instance has no configuration";
    }
    const std::string configurationSKU = configuration->SKUConfiguration().value_or("");
    const auto group = configuration->GetArticleConfigurationOptionGroup(groupID);
    if (!group) {
        return "configuration " + configurationSKU + " has no option group '" + groupID +
               "' (groups: " + GroupList(*configuration) + ")";
    }
    bool known = false;
    for (const auto& option : group->OptionCollectionAllOptions()->Options()) {
        known = known || (option && option->SKU() == optionSKU);
    }
    if (!known) {
        return "option group '" + groupID + "' of configuration " + configurationSKU +
               " has no option '" + optionSKU + "' (options: " + OptionList(*group) + ")";
    }
    if (!instance.GetArticleInstanceOption(groupID)) {
        return "the model does not track the option group '" + groupID + "'";
    }
    if (!instance.SetOptionSKU(configurationSKU, groupID, optionSKU)) {
        return "configuration " + configurationSKU + " refused the option group '" + groupID + "'";
    }
    const ArticleInstanceOption* option = instance.GetArticleInstanceOption(groupID);
    const std::optional<std::string> chosen = option ? option->SKU() : std::nullopt;
    if (chosen != optionSKU) {
        return "option '" + optionSKU + "' of group '" + groupID +
               "' is not on offer with the other choices; the instance chose '" +
               chosen.value_or("nothing") + "' instead";
    }
    return std::nullopt;
}

engine::JsonTree ArticleStateJSON(const ArticleInstance& instance) {
    engine::JsonTree json = engine::JsonTree::object();
    json["article"] = std::string(engine::enumName(instance.Article));
    json["sku"] = instance.ArticleSKU().SKU();
    json["price"] = Stable(instance.Price());
    engine::JsonTree objects = engine::JsonTree::array();
    AppendObjects(instance.sceneObject(), "", objects);
    json["objects"] = std::move(objects);
    return json;
}

std::string DumpArticleState(const ArticleInstance& instance) {
    // One object a line: long enough to read, short enough to compare line by line.
    engine::JsonTree json = ArticleStateJSON(instance);
    std::string text = "{\n";
    for (const auto& [key, value] : json.items()) {
        if (key == "objects") {
            continue;
        }
        text += "  " + engine::JsonTree(key).dump() + ": " + value.dump() + ",\n";
    }
    text += "  \"objects\": [";
    const engine::JsonTree& objects = json["objects"];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        text += (i == 0 ? "\n    " : ",\n    ") + objects[i].dump();
    }
    text += "\n  ]\n}";
    return text;
}

} // namespace Brenvik::Zelvar
