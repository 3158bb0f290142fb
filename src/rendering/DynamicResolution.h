#pragma once
// Keeps the frame rate acceptable on weak devices: measures it and lowers or raises the
// resolution the 3D view is drawn at in steps (DynamicResolutionSteps.h has the arithmetic),
// through the process's ScreenResolution request (ScreenResolution.h).
//
//     auto& dynamic = object.addComponent<DynamicResolution>();
//     dynamic.OnlyOnSceneChange = false;   // let the size change while the scene runs
//     ... every frame: float scale = ScreenResolution().ScaleFor(viewWidth, viewHeight);
//
// On start it takes the native size from the screen (the view size given with SetScreenSize, or
// the first camera's target), then measures every frame and re-evaluates 2 s after the start
// and every 2 s after that while InvokeRecursively allows. Each resize logs "resizing to WxH".
// The overlay text (EnableText) is kept in OverlayText() for a debug panel to show.

#include "engine/core/Component.h"
#include "rendering/DynamicResolutionSteps.h"

#include <memory>

namespace Brenvik::Rendering {

class DynamicResolution : public engine::Component {
public:
    bool EnableText = true;
    bool DisableResolutionChangesAndEvaluation = false;
    float StartingRatioOverride = 1.0f;
    bool StaticResolution = false;
    bool BasedOnSceneAvg = true;
    int InvokeRecursively = 1;
    bool OnlyOnSceneChange = true;
    int InferiorFpsLimit = 29;
    int SuperiorFpsLimit = 49;
    int TargetFps = 60;

    const char* typeName() const override { return "DynamicResolution"; }

    // The native size of the view, when the component cannot read it from a camera.
    void SetScreenSize(int width, int height);
    // Switches the component's object on or off and allows or forbids dynamic resolution.
    void toggleDynamicResolution();
    // The overlay's text; empty when EnableText is off or before the start.
    std::string OverlayText() const;
    // The arithmetic, after the start (null before).
    const DynamicResolutionSteps* Steps() const { return _steps.get(); }

    // The class-wide state kept across scene loads.
    static DynamicResolutionMemory& SharedMemory();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void Apply(const ResolutionSize& size);

    std::unique_ptr<DynamicResolutionSteps> _steps;
    double _nextRefresh = -1.0; // real time of the next re-evaluation; negative: none
    int _screenWidth = 0;
    int _screenHeight = 0;
};

} // namespace Brenvik::Rendering
