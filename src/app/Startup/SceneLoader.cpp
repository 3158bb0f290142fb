#include "app/Startup/SceneLoader.h"

#include "engine/core/Log.h"

#include <string>

namespace Brenvik::App {

void SceneLoader::SetScene(ESceneType sceneType) {
    if (sceneType == _sceneTypeCurrent) {
        return;
    }
    _sceneTypeCurrent = sceneType;
    engine::log::info("[SceneLoader] SetScene: " + std::string(engine::enumName(sceneType)));
}

} // namespace Brenvik::App
