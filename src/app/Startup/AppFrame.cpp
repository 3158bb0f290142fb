#include "app/Startup/AppFrame.h"

#include "ar/Status/ARGUI.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"

namespace Brenvik::App {

void ApplicationQuit::QuitApplicationNow() {
    engine::PreferenceStore::shared().flush();
    engine::log::info("[ApplicationQuit] Quitting");
    world().quit();
}

void ApplicationRestart::RestartApplicationNow() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes || scenes->activeSceneBuildIndex() < 0) {
        engine::log::error("[ApplicationRestart] No scene of the build settings is active; "
                           "cannot restart");
        return;
    }
    scenes->loadSceneAsync(scenes->activeSceneBuildIndex());
}

void ApplicationRestart::OpenStartScene() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) {
        engine::log::error("[ApplicationRestart] No scene manager; cannot open the start scene");
        return;
    }
    scenes->loadSceneAsync(0);
}

void TargetFPS::onCreate() {
    world().mutableTime().targetFrameRate = DesiredFrameRate;
}

void WebCamPermissionRequester::onStart() {
#ifdef __EMSCRIPTEN__
    engine::log::info("[WebCamPermissionRequester] The browser asks for the camera when the AR "
                      "view opens it");
#else
    engine::log::info("[WebCamPermissionRequester] No camera permission to ask for on this "
                      "platform; the 3D view uses the desktop camera");
#endif
}

void DisableArSession::onStart() {
    if (_bForceExecute) {
        startRoutine(DisableArRoutine());
    }
}

engine::Routine<> DisableArSession::DisableArRoutine() {
    co_await engine::waitFrames(6);
    const bool arRunsHere = ArRunsHere && ArRunsHere();
    if (!arRunsHere || _bForceDisable) {
        engine::log::info("[DisableArSession] No AR camera here; showing the desktop camera");
        if (AR::ARGUI* gui = _argui.get()) {
            gui->UpdateGUIOnTrackingState(true);
            gui->UpdateGUIOnTrackingChanges = false;
        }
        if (engine::SceneObject* ar = _goArrr.get()) {
            ar->setActive(false);
        }
        if (engine::SceneObject* camera = _goCameraDesktop.get()) {
            camera->setActive(true);
        }
        if (engine::SceneObject* furniture = _goFurniture.get()) {
            furniture->setActive(true);
        }
    }
    world().destroy(*this);
}

} // namespace Brenvik::App
