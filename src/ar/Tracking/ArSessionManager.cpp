/*
 * Runs the AR engine's start-up as a chain of routines. onStart registers the session and its
 * listener, then Init launches InitRoutine, which waits on arEngineIsInitialized; the engine's
 * callback sets that flag. Only then is the camera switched on and the delayed relinking of
 * trackables started.
 */
#include "ar/Tracking/ArSessionManager.h"

#include "engine/ar/ArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Brenvik::AR {

namespace {
engine::Ref<ArSessionManager>& Current() {
    static engine::Ref<ArSessionManager> current;
    return current;
}
} // namespace

ArSessionManager* ArSessionManager::Instance() {
    return Current().get();
}

void ArSessionManager::onStart() {
    // Set before the engine check, so Instance() also finds a session that has no engine.
    Current() = engine::Ref<ArSessionManager>(this);
    _engine = engine::ArEngine::current();
    if (!_engine) {
        engine::log::error("[ArSessionManager] No AR engine runs here; the AR view stays off");
        return;
    }
    // Attached before Init(), so the event is not missed even if initialisation finishes at once.
    _initializedListener = _engine->initialized.addListener([this] { OnArEngineInitialized(); });
    engine::log::info("[ArSessionManager] Starting the AR engine's initialisation");
    Init();
}

void ArSessionManager::onDestroy() {
    if (_engine && engine::ArEngine::current() == _engine) {
        _engine->initialized.removeListener(_initializedListener);
    }
    if (Current().get() == this) {
        Current() = {};
    }
}

void ArSessionManager::Init() {
    if (!_engine) {
        return;
    }
    // Stopping the earlier run keeps two routines from both switching the camera on.
    if (_init) {
        stopRoutine(_init);
    }
    _init = startRoutine(InitRoutine());
}

engine::Routine<> ArSessionManager::InitRoutine() {
    if (!_engine->isInitialized()) {
        _engine->initialize();
    } else {
        // The wait below has no time limit and would not end without this.
        arEngineIsInitialized = true; // initialised before this session came up
    }
    while (!arEngineIsInitialized) {
        co_await engine::nextFrame();
    }
    EnableArBehaviour(true);
    startRoutine(ReassociateTrackables());
}

engine::Routine<> ArSessionManager::ReassociateTrackables() {
    co_await engine::waitSeconds(2.0);
    // Fetched afresh, as the engine may have gone during the two seconds.
    if (engine::ArEngine* ar = engine::ArEngine::current()) {
        ar->reassociateTrackables();
    }
}

void ArSessionManager::Deinit() {
    EnableArBehaviour(false);
}

void ArSessionManager::EnableArBehaviour(bool on) {
    engine::ArEngine* ar = engine::ArEngine::current();
    if (!ar) {
        return;
    }
    // Only switching on is held back; switching off goes through whatever the camera's state.
    if (on && (!ar->hasCamera() || !ar->cameraPermissionGranted())) {
        return; // CameraProblem() says why; the engine would only log it again
    }
    ar->setCameraEnabled(on);
}

void ArSessionManager::OnArEngineInitialized() {
    engine::log::info("[ArSessionManager] The AR engine is initialised");
    arEngineIsInitialized = true;
}

ArSessionManager::ECameraProblem ArSessionManager::CameraProblem() const {
    engine::ArEngine* ar = engine::ArEngine::current();
    if (!ar) {
        return ECameraProblem::NoArEngine;
    }
    if (!arEngineIsInitialized) {
        return ECameraProblem::None;
    }
    // Checked before the permission, so a device lacking both reports NoCamera.
    if (!ar->hasCamera()) {
        return ECameraProblem::NoCamera;
    }
    if (!ar->cameraPermissionGranted()) {
        return ECameraProblem::PermissionDenied;
    }
    return ECameraProblem::None;
}

} // namespace Brenvik::AR
