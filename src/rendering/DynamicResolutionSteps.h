#pragma once
// The arithmetic of dynamic resolution, without the engine: frames counted into a frame rate
// every half second, a scene average, and the steps by which the resolution goes down on a slow
// device (0.82 the first time, 0.92 after that, never below 60 % of the native size) and back up
// on a fast one (1.1, never above the native size). DynamicResolution (DynamicResolution.h)
// drives it with the world's clock and turns the size into the renderer's scale.
//
//     DynamicResolutionMemory memory;                  // kept across scene loads
//     DynamicResolutionSteps steps(options, memory);
//     steps.Start(1920, 1080, now);                     // the native size, the real time
//     steps.Frame(now, sinceSceneLoad);                 // once per frame
//     if (auto size = steps.Refresh()) { ... }          // every 2 s while ShouldRefreshAgain()
//
// The scene average counts the frames since the scene loaded over the seconds since then: a
// frame rate estimate until the rate first drops, then the real count from there on.

#include <optional>
#include <string>

namespace Brenvik::Rendering {

struct ResolutionSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ResolutionSize&, const ResolutionSize&) = default;
};

// The state all DynamicResolution components share: one per process, kept across scene loads.
struct DynamicResolutionMemory {
    float fpsMeasurePeriod = 0.5f;
    int lastSceneAvgFps = 0;
    int originalwidth = 0;
    int originalheight = 0;
    int currentwidth = 0;
    int currentheight = 0;
    bool resized = false;
    // The size last set by a resize (the "screen"); the native size until then.
    int screenwidth = 0;
    int screenheight = 0;
};

struct DynamicResolutionOptions {
    bool DisableResolutionChangesAndEvaluation = false;
    float StartingRatioOverride = 1.0f;
    bool StaticResolution = false;
    bool BasedOnSceneAvg = true;
    int InvokeRecursively = 1;
    bool OnlyOnSceneChange = true;
    int InferiorFpsLimit = 29;
    int SuperiorFpsLimit = 49;
};

class DynamicResolutionSteps {
public:
    DynamicResolutionSteps(DynamicResolutionOptions options, DynamicResolutionMemory& memory)
        : _options(options), _memory(memory) {}

    // The component's start with the screen's native size and the real time in seconds. Returns
    // the size a resize sets now, if one does.
    std::optional<ResolutionSize> Start(int screenWidth, int screenHeight, double now);
    // Whether the first re-evaluation is due 2 seconds after the start.
    bool ShouldRefreshAfterStart() const;

    // Counts one frame; every half second of real time the rate and the average are measured.
    void Frame(double now, double secondsSinceSceneLoad);

    // The re-evaluation: the size a resize sets now, if one does (with OnlyOnSceneChange the new
    // size waits for the next start and nothing is returned).
    std::optional<ResolutionSize> Refresh();
    // Whether another re-evaluation is due 2 seconds after this one.
    bool ShouldRefreshAgain() const;

    int CurrentFps() const { return _currentFps; }
    int CurrentAvgFps() const { return _currentAvgFps; }
    float Ratio() const { return _ratio; }
    ResolutionSize MinimalSize() const { return {_minimalwidth, _minimalheight}; }
    int InvokeRecursively() const { return _options.InvokeRecursively; }
    const DynamicResolutionOptions& Options() const { return _options; }

    // The overlay's text: rates, sizes, the ratio and the mode.
    std::string OverlayText() const;

    // Where a resize sets the screen: counts as a resize.
    ResolutionSize Resize(int width, int height);

private:
    DynamicResolutionOptions _options;
    DynamicResolutionMemory& _memory;
    bool _startAvg = false;
    int _fpsAccumulator = 0;
    double _fpsNextPeriod = 0.0;
    int _currentFps = 0;
    double _avgFpsAccumulator = 0.0;
    int _currentAvgFps = 0;
    int _minimalwidth = 0;
    int _minimalheight = 0;
    float _ratio = 1.0f;
};

} // namespace Brenvik::Rendering
