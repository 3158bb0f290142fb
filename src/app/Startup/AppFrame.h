#pragma once
// Small components of the application frame, bound to controls or set in scenes:
//
//   ApplicationQuit        QuitApplicationNow(): flushes the preferences, then quits.
//   ApplicationRestart     RestartApplicationNow(): loads the active scene again;
//                          OpenStartScene(): back to the start scene (build index 0), which
//                          replaces every open scene.
//   TargetFPS              sets the frame rate the frame loop paces itself to, when created.
//   WebCamPermissionRequester
//                          asks for the camera when it starts, where the platform asks; natively
//                          there is no camera permission and it says so in one log line.
//   DisableArSession       where no AR camera runs, switches the scene's AR part off and shows
//                          the desktop camera and the article instead (see below).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

#include <cstdint>
#include <functional>

namespace Brenvik::AR {
class ARGUI;
}

namespace Brenvik::App {

class ApplicationQuit : public engine::Component {
public:
    const char* typeName() const override { return "ApplicationQuit"; }
    void QuitApplicationNow();
};

class ApplicationRestart : public engine::Component {
public:
    const char* typeName() const override { return "ApplicationRestart"; }
    void RestartApplicationNow();
    void OpenStartScene();
};

class TargetFPS : public engine::Component {
public:
    const char* typeName() const override { return "TargetFPS"; }
    std::int32_t DesiredFrameRate = 30;

protected:
    void onCreate() override;
};

class WebCamPermissionRequester : public engine::Component {
public:
    const char* typeName() const override { return "WebCamPermissionRequester"; }

protected:
    void onStart() override;
};

// Six frames after the scene starts (when _bForceExecute is set) and unless the AR engine runs
// on a camera here (ArRunsHere, which the AR session sets; without it there is none) or
// _bForceDisable is set: shows the AR status display's detected panels and stops them following
// the marker, deactivates the AR root, activates the desktop camera and the article.
// It then removes itself; without _bForceExecute it does nothing and stays.
class DisableArSession : public engine::Component {
public:
    const char* typeName() const override { return "DisableArSession"; }

    // Filled in by the AR session: true where the AR engine runs on a camera of this device.
    static inline std::function<bool()> ArRunsHere;

    // Set in the scene.
    engine::Ref<engine::SceneObject> _goArrr;
    engine::Ref<AR::ARGUI> _argui;
    engine::Ref<engine::SceneObject> _goFurniture;
    engine::Ref<engine::SceneObject> _goCameraDesktop;
    bool _bForceExecute = false;
    bool _bForceDisable = false;

protected:
    void onStart() override;

private:
    engine::Routine<> DisableArRoutine();
};

} // namespace Brenvik::App
