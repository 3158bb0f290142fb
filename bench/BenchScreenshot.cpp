// Saving a screenshot of a 1920 x 1080 frame natively: reading the frame back from the GPU,
// encoding (JPEG, as the screenshot button saves, and PNG, as the developer exports) and writing
// the file into a pictures folder in a temporary home. The frame holds a gradient so that the
// encoders have real work; the read-back is measured on a headless context where there is one.

#include "TemporaryHome.h"
#include "engine/core/Log.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/ScreenCapture.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

engine::Image gradient(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>(y * 255 / height);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
            p[3] = 255;
        }
    }
    return image;
}

// The whole save of one finished frame image (state.range(0): 1 for PNG, 0 for JPEG).
void saveFrame(benchmark::State& state) {
    TemporaryHome home;
    const engine::Image frame = gradient(1920, 1080);
    engine::ScreenshotRequest request;
    request.fileType = state.range(0) ? "png" : "jpg";
    request.album = "Bench";
    engine::ScreenCapture capture;
    engine::log::setEnabled(false);
    for (auto _ : state) {
        capture.request(request);
        capture.frameFinished(frame);
    }
    engine::log::setEnabled(true);
    if (!capture.lastResult() || !capture.lastResult()->ok) {
        state.SkipWithError("the screenshot was not saved");
    }
}
BENCHMARK(saveFrame)->Arg(0)->Arg(1)->ArgNames({"png"})->Unit(benchmark::kMillisecond);

// Reading a 1920 x 1080 frame back from the GPU, the step before the save.
void readBackFrame(benchmark::State& state) {
    std::string why;
    auto context = engine::createHeadlessGpuContext(&why);
    auto target = context ? engine::RenderTexture::create(1920, 1080, 1, &why) : nullptr;
    if (!target) {
        state.SkipWithError(("no headless GPU context: " + why).c_str());
        return;
    }
    for (auto _ : state) {
        engine::Image image = target->readPixels();
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(readBackFrame)->Unit(benchmark::kMillisecond);

} // namespace
