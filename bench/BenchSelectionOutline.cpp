// What marking the selection costs on a catalogue article (the Arvelund table, framed as
// zelvar --screenshot frames it, 1280 x 720, 4 samples): the plain frame, with the outline, with
// outline and brackets, and the plain frame drawn at a render scale of 0.75 and 0.5 and scaled
// up. Each frame is read back, so the time includes waiting for the GPU. Skipped where the
// machine has no headless GPU context.

#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "engine/core/Log.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace Brenvik::Zelvar;

namespace {

enum Variant { Plain, Outline, OutlineAndBrackets, ScaleThreeQuarters, ScaleHalf };

void markedFrame(benchmark::State& state) {
    std::string why;
    auto studio = ArticlePhotoStudio::Create(&why);
    if (!studio) {
        state.SkipWithError(("no headless GPU context: " + why).c_str());
        return;
    }
    engine::log::setEnabled(false);
    ArticleApplySession session(ZELVAR_BENCH_DATA_DIR);
    ArticleInstance* table =
        session.Ready() ? session.Spawn(*ArticleFromName("TableArvelund")) : nullptr;
    engine::log::setEnabled(true);
    PhotoSettings settings;
    auto target = engine::RenderTexture::create(settings.width, settings.height, 4, &why);
    if (!table || !target) {
        state.SkipWithError(table ? why.c_str() : session.Error().c_str());
        return;
    }
    session.Step();
    const auto variant = static_cast<Variant>(state.range(0));
    settings.outline = variant == Outline || variant == OutlineAndBrackets;
    settings.brackets = variant == OutlineAndBrackets;
    settings.renderScale = variant == ScaleThreeQuarters ? 0.75f
                           : variant == ScaleHalf        ? 0.5f
                                                         : 1.0f;
    for (auto _ : state) {
        if (!studio->Render(session.GetWorld(), *table, settings, *target, &why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        engine::Image image = target->readPixels(); // waits for the frame
        benchmark::DoNotOptimize(image.rgba.data());
    }
}

} // namespace

BENCHMARK(markedFrame)
    ->ArgName("variant")
    ->Arg(Plain)
    ->Arg(Outline)
    ->Arg(OutlineAndBrackets)
    ->Arg(ScaleThreeQuarters)
    ->Arg(ScaleHalf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
