#pragma once
// Saving what the screen shows as a picture: the UI is hidden and the watermark shown for the one
// captured frame, the screen is restored, and a short white flash fades out as feedback.
//
//     sharing._gosToDisableOnShot = {menuPanel};      // not in the picture
//     sharing._gosToEnableOnShot = {watermark};        // only in the picture
//     sharing._canvasGroupBlendFlash = {whiteOverlay}; // the active one flashes
//     sharing.TakeScreenshot();                        // e.g. from UIScreenshot's button
//
// The picture is taken by the engine's capture service (engine/gpu/ScreenCapture.h), which the
// app's frame feeds after the UI is drawn; it goes into the user's pictures folder, album
// _sAlbum, named _sFileNamePrefix plus the time (on the web: shared or downloaded). One picture
// at a time: TakeScreenshot while one is being taken is ignored.
//
// Only the objects hidden for the current picture are shown again afterwards: an object that was
// already inactive when a picture was taken stays inactive after it. Should the component be
// disabled mid-picture, the screen is restored at once. When no frame reaches the capture
// service within _fCaptureTimeout seconds, the request is given up (logged) and the screen
// restored, so the button keeps working.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brenvik::Sharing {

class GeneralSharing : public engine::Component {
public:
    const char* typeName() const override { return "GeneralSharing"; }

    // Takes one picture; ignored while a picture is being taken.
    void TakeScreenshot();
    // True from TakeScreenshot until the flash has finished.
    bool IsTakingScreenshot() const { return _screenshotWithPluginRoutine.isRunning(); }

    // Set in the scene.
    std::vector<engine::Ref<engine::SceneObject>> _gosToDisableOnShot;
    std::vector<engine::Ref<engine::SceneObject>> _gosToEnableOnShot;
    std::vector<engine::Ref<engine::ui::CanvasGroup>> _canvasGroupBlendFlash;
    float _fBlendFlashDuration = 0.5f;
    std::string _sFileNamePrefix = "Zelvar_";
    std::string _sAlbum = "Zelvar";
    std::string _sFileType = "jpg";
    float _fCaptureTimeout = 5.0f;

    // State.
    bool _objectsDeactivated = false;
    // The instance identifiers of the objects hidden for the picture being taken.
    std::vector<std::int32_t> _disabledIDs;
    engine::Ref<engine::ui::CanvasGroup> activeBlendFlash;

protected:
    void onDisable() override;

private:
    engine::Routine<> ScreenshotWithPlugin();
    engine::Routine<> ToggleObjects();
    engine::Routine<> ScreenFlash();
    void ApplyToggle();

    engine::RoutineHandle _screenshotWithPluginRoutine;
};

// Binds the camera button's click to the sharing component's TakeScreenshot when it starts.
class UIScreenshot : public engine::Component {
public:
    const char* typeName() const override { return "UIScreenshot"; }

    engine::Ref<engine::ui::Button> btnScreenshot;
    engine::Ref<GeneralSharing> _shareScript;

protected:
    void onStart() override;
};

} // namespace Brenvik::Sharing
