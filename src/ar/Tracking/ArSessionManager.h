#pragma once
// Brings the AR engine up: starts its initialisation, waits for it, switches the engine's camera
// on and, two seconds later, links the scene's trackables to the engine's again.
//
// Put it on an object of the AR scene tagged "ArInitializer" (the consent flow then waits for
// arEngineIsInitialized before it fades the loading screen out). It works on
// engine::ArEngine::current(); without an engine it logs that once and stays idle.
//
//     auto& session = root.addComponent<ArSessionManager>();   // starts with the scene
//     privacy.ArEngineInitialized = [&] { return session.arEngineIsInitialized; };
//
// A device whose camera is missing or may not be used initialises but never starts; the AR view
// asks CameraProblem() what to tell the user.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {
class ArEngine;
}

namespace Brenvik::AR {

class ArSessionManager : public engine::Component {
public:
    const char* typeName() const override { return "ArSessionManager"; }

    // The object tag the consent flow looks for.
    static inline const char* const TagArInitializer = "ArInitializer";

    // The one session of the scene (the last started), or null.
    static ArSessionManager* Instance();

    bool arEngineIsInitialized = false;

    // Starts the initialisation routine again.
    void Init();
    // Switches the engine's camera off.
    void Deinit();
    // Switches the engine's camera on or off (nothing without an engine).
    static void EnableArBehaviour(bool on);
    void OnArEngineInitialized();

    // Why the camera cannot show the room here: no engine at all, or (once the engine has
    // initialised) no camera or no permission. None while it can, or before the engine is ready.
    enum class ECameraProblem { None, NoArEngine, NoCamera, PermissionDenied };
    ECameraProblem CameraProblem() const;

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Routine<> InitRoutine();
    engine::Routine<> ReassociateTrackables();

    engine::ArEngine* _engine = nullptr;
    engine::ListenerId _initializedListener = 0;
    engine::RoutineHandle _init;
};

} // namespace Brenvik::AR
