// Dynamic resolution's arithmetic driven by a simulated clock: the first and later reductions,
// the floor at 60 %, growth back to the native size, how often it re-evaluates, the scene
// average, and resolutions given as text.

#include "engine/render/QualitySettings.h"
#include "rendering/DynamicResolutionSteps.h"
#include "rendering/ScreenResolution.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Brenvik::Rendering;

namespace {

// Frames at a steady rate from `from` to `to` seconds, the scene having loaded at 0; each frame
// half a frame off the measuring moments, so every half second counts fps / 2 frames.
void Play(DynamicResolutionSteps& steps, int fps, double from, double to) {
    for (int k = 0;; ++k) {
        const double t = from + (k + 0.5) / fps;
        if (t >= to) {
            break;
        }
        steps.Frame(t, t);
    }
}

DynamicResolutionOptions DuringScene(int invokeRecursively = -1) {
    DynamicResolutionOptions options;
    options.OnlyOnSceneChange = false;
    options.InvokeRecursively = invokeRecursively;
    return options;
}

} // namespace

TEST(DynamicResolution, SlowFramesStepTheSizeDownToSixtyPercentAndFastOnesBackUp) {
    struct Case {
        int fps;
        ResolutionSize start; // the current size before the re-evaluation
        bool resizedBefore;
        std::optional<ResolutionSize> expected;
    };
    const Case cases[] = {
        {20, {1920, 1080}, false, ResolutionSize{1574, 885}}, // the first reduction: 0.82
        {20, {1574, 885}, true, ResolutionSize{1448, 814}},   // later ones: 0.92
        {20, {1200, 675}, true, ResolutionSize{1152, 648}},   // not below 60 %
        {20, {1152, 648}, true, std::nullopt},                // at the floor: no change
        {50, {1152, 648}, true, ResolutionSize{1267, 712}},   // fast: 1.1
        {50, {1800, 1000}, true, ResolutionSize{1920, 1080}}, // not above the native size
        {50, {1920, 1080}, true, std::nullopt},               // native already
        {50, {1152, 648}, false, std::nullopt},               // never grown without a resize
        {40, {1574, 885}, true, std::nullopt},                // between the limits: stays
    };
    for (const Case& c : cases) {
        DynamicResolutionMemory memory;
        memory.originalwidth = 1920;
        memory.originalheight = 1080;
        memory.currentwidth = c.start.width;
        memory.currentheight = c.start.height;
        memory.resized = c.resizedBefore;
        DynamicResolutionOptions options = DuringScene();
        options.BasedOnSceneAvg = false;
        DynamicResolutionSteps steps(options, memory);
        EXPECT_EQ(steps.Start(1920, 1080, 0.0), std::nullopt);
        Play(steps, c.fps, 0.0, 2.0);
        EXPECT_EQ(steps.CurrentFps(), c.fps);
        const std::optional<ResolutionSize> size = steps.Refresh();
        ASSERT_EQ(size.has_value(), c.expected.has_value())
            << c.fps << " fps from " << c.start.width;
        if (size) {
            EXPECT_EQ(*size, *c.expected) << c.fps << " fps from " << c.start.width;
            EXPECT_EQ(memory.screenheight, c.expected->height);
        }
        EXPECT_TRUE(memory.resized) << "every re-evaluation counts as one";
    }
}

TEST(DynamicResolution, WaitsForTheNextSceneWhenAskedAndStopsReevaluatingAsCounted) {
    DynamicResolutionMemory memory;
    DynamicResolutionOptions options; // OnlyOnSceneChange, InvokeRecursively 1
    options.BasedOnSceneAvg = false;
    DynamicResolutionSteps steps(options, memory);
    EXPECT_EQ(steps.Start(1920, 1080, 0.0), std::nullopt);
    EXPECT_TRUE(steps.ShouldRefreshAfterStart());
    EXPECT_EQ(steps.MinimalSize(), (ResolutionSize{1152, 648}));
    Play(steps, 20, 0.0, 2.0);
    EXPECT_EQ(steps.Refresh(), std::nullopt) << "the size waits for the next scene";
    EXPECT_EQ(memory.currentheight, 885);
    EXPECT_FALSE(steps.ShouldRefreshAgain()) << "one change used the one re-evaluation";

    // The next scene starts at the reduced size.
    DynamicResolutionSteps next(options, memory);
    EXPECT_EQ(next.Start(1920, 1080, 10.0), (ResolutionSize{1574, 885}));
    EXPECT_EQ(next.Ratio(), 1.0f);

    // Without end (-1) it keeps re-evaluating, also after changes.
    DynamicResolutionMemory other;
    DynamicResolutionSteps forever(DuringScene(-1), other);
    forever.Start(1920, 1080, 0.0);
    Play(forever, 20, 0.0, 2.0);
    EXPECT_TRUE(forever.Refresh().has_value());
    EXPECT_TRUE(forever.ShouldRefreshAgain());

    // A static resolution never re-evaluates.
    options.StaticResolution = true;
    DynamicResolutionMemory still;
    DynamicResolutionSteps fixed(options, still);
    fixed.Start(1920, 1080, 0.0);
    EXPECT_FALSE(fixed.ShouldRefreshAfterStart());
}

TEST(DynamicResolution, StartingRatioResizesTheFirstStartOnly) {
    DynamicResolutionMemory memory;
    DynamicResolutionOptions options = DuringScene();
    options.StartingRatioOverride = 0.5f;
    DynamicResolutionSteps steps(options, memory);
    EXPECT_EQ(steps.Start(1280, 720, 0.0), (ResolutionSize{640, 360}));
    EXPECT_TRUE(memory.resized);
    DynamicResolutionSteps again(options, memory);
    EXPECT_EQ(again.Start(1280, 720, 5.0), std::nullopt) << "resized before: ratio 1";
}

TEST(DynamicResolution, SceneAverageFollowsTheFramesAfterTheRateFirstDrops) {
    DynamicResolutionMemory memory;
    DynamicResolutionSteps steps(DuringScene(), memory);
    steps.Start(1920, 1080, 0.0);
    Play(steps, 60, 0.0, 4.0);
    EXPECT_NEAR(steps.CurrentAvgFps(), 60, 2);
    // A short stutter; the steady 60 afterwards keeps the average near 60 instead of letting it
    // decay with the seconds since the scene loaded.
    Play(steps, 40, 4.0, 4.5);
    Play(steps, 60, 4.5, 20.0);
    EXPECT_GE(steps.CurrentAvgFps(), 55);
    EXPECT_LE(steps.CurrentAvgFps(), 60);
    EXPECT_EQ(memory.lastSceneAvgFps, steps.CurrentAvgFps());
    EXPECT_EQ(steps.Refresh(), std::nullopt) << "fast enough at native size";
}

TEST(DynamicResolution, OverlayTextNamesRatesSizesAndMode) {
    DynamicResolutionMemory memory;
    DynamicResolutionSteps steps(DuringScene(), memory);
    steps.Start(1280, 720, 0.0);
    Play(steps, 30, 0.0, 1.6);
    const std::string text = steps.OverlayText();
    EXPECT_NE(text.find("30 FPS - 30 Avg FPS\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Original resolution: 1280x720"), std::string::npos) << text;
    EXPECT_NE(text.find("can change during scene recursively"), std::string::npos) << text;
}

TEST(ScreenResolution, TextsOfTwoIntegersSetTheResolutionAndOthersAreIgnored) {
    struct Case {
        const char* text;
        std::optional<ResolutionSize> expected;
    };
    const Case cases[] = {
        {"1280x720", ResolutionSize{1280, 720}},
        {"1x1", ResolutionSize{1, 1}},
        {"1280X720", std::nullopt},
        {"1280x", std::nullopt},
        {"x720", std::nullopt},
        {"12 80x720", std::nullopt},
        {"-1280x720", std::nullopt},
        {"0x720", std::nullopt},
        {"1280x720x3", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseResolution(c.text), c.expected) << c.text;
    }
}

TEST(ScreenResolution, ScaleFollowsTheRequestWithinTheQualityLimits) {
    engine::qualitySettings().reset();
    ScreenResolutionRequest request;
    EXPECT_EQ(request.ScaleFor(1920, 1080), 1.0f) << "nothing requested";
    request.Set(1574, 885, true, 60);
    EXPECT_NEAR(request.ScaleFor(1920, 1080), 885.0f / 1080.0f, 1e-6);
    request.Set(640, 360, true, 60);
    EXPECT_EQ(request.ScaleFor(1920, 1080), 0.75f) << "High keeps at least 75 %";
    ASSERT_TRUE(engine::applyQualityLevel("Low"));
    EXPECT_EQ(request.ScaleFor(1920, 1080), 0.5f);
    request.allowDynamicResolution = false;
    EXPECT_EQ(request.ScaleFor(1920, 1080), 1.0f);
    engine::qualitySettings().reset();
}
