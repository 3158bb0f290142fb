#include "app/Startup/SceneLoader.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

#include <string>

namespace Brenvik::App {

const engine::FieldTable<PairESceneTypeString>& PairESceneTypeString::fieldTable() {
    static const engine::FieldTable<PairESceneTypeString> table = [] {
        engine::FieldTable<PairESceneTypeString> t("SceneLoader.PairESceneTypeString");
        t.field("_key", &PairESceneTypeString::_key).field("_value", &PairESceneTypeString::_value);
        return t;
    }();
    return table;
}

bool SceneLoader::GetSceneName(ESceneType sceneType, std::string& sceneName) const {
    for (const auto& pair : _sceneAssociations) {
        if (pair.Key() == sceneType) {
            sceneName = pair.Value();
            return true;
        }
    }
    sceneName.clear();
    return false;
}

void SceneLoader::SetArticleDisplayScene() {
    SceneLoadingStartTime = std::chrono::system_clock::now();
    SetScene(ESceneType::ArticleDisplay);
}

void SceneLoader::SetScene(ESceneType sceneType) {
    if (sceneType == _sceneTypeCurrent) {
        return;
    }
    const std::string typeText(engine::enumName(sceneType));
    std::string sceneName;
    if (!GetSceneName(sceneType, sceneName) || sceneName.empty()) {
        engine::log::warning("[SceneLoader] No scene is associated with " + typeText +
                             "; staying where we are");
        return;
    }
    std::string currentName;
    if (_sceneTypeCurrent != ESceneType::None && !GetSceneName(_sceneTypeCurrent, currentName)) {
        engine::log::warning("[SceneLoader] The open scene type " +
                             std::string(engine::enumName(_sceneTypeCurrent)) +
                             " has no scene name; not leaving it for " + typeText);
        return;
    }
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) {
        engine::log::error("[SceneLoader] No scene manager; cannot open '" + sceneName + "'");
        return;
    }
    // A single-mode load replaces the open scene, so the old one is unloaded with it.
    auto load = scenes->loadSceneAsync(sceneName, engine::LoadSceneMode::Single);
    if (load->isDone() && !load->succeeded()) {
        engine::log::error("[SceneLoader] Cannot open '" + sceneName + "' for " + typeText + ": " +
                           load->error());
        return;
    }
    const ESceneType previous = _sceneTypeCurrent;
    _sceneTypeCurrent = sceneType;
    engine::log::info("[SceneLoader] Opening '" + sceneName + "' for " + typeText);
    startRoutine(FinishLoad(std::move(load), sceneType, previous));
}

engine::Routine<> SceneLoader::FinishLoad(std::shared_ptr<engine::SceneLoadOperation> load,
                                          ESceneType sceneType, ESceneType previous) {
    co_await engine::waitFor(load);
    if (!load->succeeded()) {
        engine::log::error("[SceneLoader] Opening '" + load->sceneName() +
                           "' failed: " + load->error());
        if (_sceneTypeCurrent == sceneType) {
            _sceneTypeCurrent = previous;
        }
        co_return;
    }
    if (_sceneTypeCurrent == sceneType) {
        SceneChangedEvent.invoke(sceneType);
    }
}

} // namespace Brenvik::App
