// The retained UI's cost per frame on a 200-widget test canvas at 1280 x 720: the event system's
// pointer pass, the canvas's scale and layout and the draw list (CPU only), and the same with the
// UI renderer drawing it on a headless context (skipped where there is none). The allocations
// counter is the number of heap allocations per frame once the UI is steady (the goal is 0).

#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/GpuLimits.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Files.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <string>

namespace {
// Counts calls, not bytes, and does not go down on a delete, so a benchmark takes the difference
// of two readings. It is atomic because the replaced operator new serves every thread of the
// program; relaxed order is enough for a plain count.
std::atomic<long long> g_allocations{0};
} // namespace

// Counts heap allocations for the steady-state figure; otherwise the ordinary allocator.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a valid pointer even for size 0; hence at least one byte.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    // Memory from the operator new above comes from malloc, so both forms of delete must hand it
    // to free. The default array forms forward to these operators, so new[] is counted as well.
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;
using namespace engine::ui;

// Puts a child at an offset from its parent's (0, 0) corner: with both anchors and the pivot
// there, sizeDelta is the full size. Callers that want a stretched element change the anchors
// afterwards.
RectTransform& element(World& world, Transform& parent, const std::string& name, glm::vec2 at,
                       glm::vec2 size) {
    SceneObject& o = world.createObject(name, parent);
    auto& rect = o.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return rect;
}

// 200 widgets: a scroll list of 40 rows (image, label, button), a grid of 40 swatches, 20
// toggles and 20 sliders with their parts.
struct TestCanvas {
    World world;
    // Must stay declared before input. Members are initialised in declaration order, and make()
    // sets this pointer while input is being constructed; declared later, it would be reset to
    // null by its own initialiser.
    ScriptedInputSource* script = nullptr;
    Input input;
    Canvas* canvas = nullptr;
    int widgets = 0;

    TestCanvas() : input(world, make()) {
        // The shipped font, so that the labels are laid out and drawn as in the application.
        static const std::shared_ptr<Font> font = [] {
            // Runs once per process, so later canvases share the loaded font. If either file
            // cannot be read the result is null, and the labels are given a null font.
            const std::string folder = std::string(ZELVAR_BENCH_DATA_DIR) + "/resources/";
            auto regular = files::readBytes(folder + Font::kShippedRegular);
            auto bold = files::readBytes(folder + Font::kShippedBold);
            return regular.ok() && bold.ok()
                       ? Font::load(std::move(regular.value), std::move(bold.value))
                       : nullptr;
        }();
        SceneObject& root = world.createObject("Canvas");
        root.addComponent<RectTransform>();
        canvas = &root.addComponent<Canvas>();
        auto& scaler = root.addComponent<CanvasScaler>();
        scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1920, 1080};
        // On the 1280 x 720 screen both ratios are equal (1280 / 1920 = 720 / 1080 = 2/3), so the
        // scale is 2/3 whatever the match value. The positions below are in units of the 1920 x
        // 1080 reference.
        scaler.matchWidthOrHeight = 0.5f;
        root.addComponent<GraphicRaycaster>();
        // The event system keeps the address of this object's own input, so a TestCanvas must not
        // be moved or copied once built.
        world.createObject("EventSystem").addComponent<EventSystem>().setInput(&input);
        auto sprite = Sprite::solid("panel", 16, 16, {1, 1, 1, 1});
        // Leaves a centre of 16 - 4 - 4 = 8 pixels to stretch when the rows draw the sprite
        // sliced.
        sprite->border = {4, 4, 4, 4};

        RectTransform& view = element(world, root.transform(), "View", {20, 20}, {500, 1000});
        view.sceneObject().addComponent<ui::Image>().sprite = sprite;
        view.sceneObject().addComponent<RectMask>();
        auto& scroll = view.sceneObject().addComponent<ScrollRect>();
        // 64 is a row's height of 60 plus the spacing of 4, so the list is 2560 high in a view of
        // 1000: about 16 rows show at a time and the mask cuts off the rest.
        RectTransform& list = element(world, view.transform(), "List", {0, 0}, {0, 40 * 64});
        // The anchors span the view's full width, which is why the list is created with a width of
        // 0, and the pivot hangs it from the edge at y = 1.
        list.anchorMin = {0, 1};
        list.anchorMax = {1, 1};
        list.pivot = {0.5f, 1};
        scroll.content = &list;
        auto& rows = list.sceneObject().addComponent<VerticalLayoutGroup>();
        // The rows are created with size 0 and get theirs from this group. Without forced
        // expansion they keep their preferred height of 60 instead of sharing out spare space.
        rows.childControlWidth = rows.childControlHeight = true;
        rows.childForceExpandHeight = false;
        rows.spacing = 4;
        for (int i = 0; i < 40; ++i) {
            RectTransform& row = element(world, list.transform(), "Row", {0, 0}, {0, 0});
            row.sceneObject().addComponent<LayoutElement>().preferredHeight = 60;
            auto& image = row.sceneObject().addComponent<ui::Image>();
            image.sprite = sprite;
            image.type = ImageType::Sliced;
            row.sceneObject().addComponent<Button>().targetGraphic = &image;
            RectTransform& label = element(world, row.transform(), "Label", {10, 10}, {300, 40});
            auto& text = label.sceneObject().addComponent<Text>();
            text.font = font;
            text.fontSize = 28;
            text.setText("Eiche geölt · Größe " + std::to_string(120 + i) + " cm · 499 €");
            widgets += 3;
        }
        RectTransform& grid = element(world, root.transform(), "Grid", {560, 300}, {800, 700});
        auto& cells = grid.sceneObject().addComponent<GridLayoutGroup>();
        // Eight cells and seven gaps take 8 * 90 + 7 * 8 = 776 of the 800 width, so the 40
        // swatches need five rows, 482 high.
        cells.cellSize = {90, 90};
        cells.spacing = {8, 8};
        for (int i = 0; i < 40; ++i) {
            RectTransform& cell = element(world, grid.transform(), "Swatch", {0, 0}, {1, 1});
            cell.sceneObject().addComponent<ui::Image>().color = {i / 40.0f, 0.5f, 0.3f, 1};
            ++widgets;
        }
        for (int i = 0; i < 20; ++i) {
            RectTransform& t =
                element(world, root.transform(), "Toggle", {1400, 60.0f + i * 48}, {40, 40});
            auto& box = t.sceneObject().addComponent<ui::Image>();
            auto& toggle = t.sceneObject().addComponent<Toggle>();
            toggle.targetGraphic = &box;
            RectTransform& check = element(world, t.transform(), "Check", {8, 8}, {24, 24});
            toggle.graphic = &check.sceneObject().addComponent<ui::Image>();
            widgets += 2;
        }
        for (int i = 0; i < 20; ++i) {
            RectTransform& s =
                element(world, root.transform(), "Slider", {1500, 60.0f + i * 48}, {360, 30});
            s.sceneObject().addComponent<ui::Image>().color = {0.3f, 0.3f, 0.3f, 1};
            auto& slider = s.sceneObject().addComponent<Slider>();
            RectTransform& fill = element(world, s.transform(), "Fill", {0, 0}, {0, 0});
            // With anchorMin still at x = 0 the fill has the slider's full height and no width of
            // its own; the slider gets it as its fillRect.
            fill.anchorMax = {0, 1};
            fill.sceneObject().addComponent<ui::Image>().color = {0.2f, 0.6f, 1, 1};
            slider.fillRect = &fill;
            // The values run from 0 to 0.95, so the sliders differ in how far they are filled.
            slider.setValueWithoutNotify(i / 20.0f);
            widgets += 1;
        }
        // The sum is 40 * 3 + 40 + 20 * 2 + 20 + 2 = 222.
        widgets += 2; // the view and the grid
    }

    // Called from the constructor's initialiser list. It keeps a raw pointer before ownership
    // passes to input, so script is valid as long as input lives.
    std::unique_ptr<InputSource> make() {
        auto source = std::make_unique<ScriptedInputSource>(glm::ivec2{1280, 720});
        script = source.get();
        return source;
    }

    // One frame with the pointer moving over the canvas.
    void frame(long long i) {
        // x sweeps 100 to 699 and y 300 to 306; frame 607 is at (107, 305). In pixels the view
        // ends near x = 347 and the grid starts near 373, so a sweep passes over both rows and
        // swatches. The move comes before the step so that this frame sees it.
        script->moveMouse(
            {100.0f + static_cast<float>(i % 600), 300.0f + static_cast<float>(i % 7)});
        world.step(1.0f / 60.0f);
    }
};

void uiFrameCpu(benchmark::State& state) {
    TestCanvas ui;
    DrawList list;
    long long i = 0;
    // Warm-up frames let buffers grow and first-time work finish, so that the loop measures the
    // steady state. The frame number runs on into the timed loop.
    for (int warm = 0; warm < 60; ++warm) {
        ui.frame(i++);
        list.clear();
        // Scale and layout have to be settled before build() reads them for the draw list.
        ui.canvas->settle({1280, 720}, 96);
        list.build(*ui.canvas);
    }
    const long long before = g_allocations.load();
    for (auto _ : state) {
        ui.frame(i++);
        list.clear();
        ui.canvas->settle({1280, 720}, 96);
        list.build(*ui.canvas);
        benchmark::DoNotOptimize(list.quadCount());
    }
    state.counters["widgets"] = ui.widgets;
    state.counters["batches"] = static_cast<double>(list.batches().size());
    double glyphs = 0;
    // A quad has four vertices, so looking at every fourth one counts each quad once; the list
    // still holds the last timed frame.
    for (std::size_t v = 0; v < list.vertices().size(); v += 4) {
        glyphs += list.vertices()[v].mode == static_cast<float>(QuadMode::Text) ? 1 : 0;
    }
    state.counters["glyphs"] = glyphs;

    state.counters["quads"] = static_cast<double>(list.quadCount());
    // kAvgIterations divides by the iteration count: 600 allocations in 300 frames are shown as 2.
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(uiFrameCpu)->Unit(benchmark::kMicrosecond);

void uiFrameGpu(benchmark::State& state) {
    std::string why;
    // Each step runs only if the one before succeeded, so the single test of target covers all
    // three and why tells which failed.
    auto context = createHeadlessGpuContext(&why);
    auto renderer = context ? UiRenderer::create(*context, &why) : nullptr;
    auto target = renderer ? RenderTexture::create(1280, 720, 1, &why) : nullptr;
    if (!target) {
        state.SkipWithError(("no headless GPU context: " + why).c_str());
        return;
    }
    TestCanvas ui;
    long long i = 0;
    for (int warm = 0; warm < 60; ++warm) {
        ui.frame(i++);
        renderer->render(ui.world, *target);
    }
    // Waits for the warm-up's drawing, which would otherwise be charged to the first timed frame.
    finishGpu();
    const long long before = g_allocations.load();
    for (auto _ : state) {
        ui.frame(i++);
        renderer->render(ui.world, *target);
        // Without this wait the time would cover handing over the commands but not drawing them.
        finishGpu();
    }
    // These statistics describe the last render call, so they are figures for one frame.
    state.counters["draws"] = renderer->lastStatistics().drawCalls;
    state.counters["quads"] = renderer->lastStatistics().quads;
    state.counters["allocations"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(uiFrameGpu)->Unit(benchmark::kMicrosecond);

} // namespace
