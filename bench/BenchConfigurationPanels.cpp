// The configurator's option panels: building the panel column of an article (what every
// article or language change costs: the old panels released, four panels made from their
// templates) and the refresh after an option change (every entry made available and selected
// again, then a frame with the canvas laid out and its draw list built), on a 360-unit column of
// a 1280 x 720 canvas without a font (text measured approximately, not drawn).

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "ui/ConfigurationPanelDemo.h"
#include "ui/ConfigurationPanelTemplates.h"
#include "ui/UIConfigurationMenu.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Brenvik;

struct Column {
    engine::World world;
    engine::SceneObject& canvasObject = world.createObject("Canvas");
    engine::ui::Canvas& canvas = canvasObject.addComponent<engine::ui::Canvas>();
    engine::SceneObject& column = world.createObject("Column", canvasObject.transform());
    UI::UIConfigurationMenu* menu = nullptr;

    Column() {
        canvasObject.addComponent<engine::ui::RectTransform>();
        auto& rect = column.addComponent<engine::ui::RectTransform>();
        rect.anchorMin = {1, 0};
        rect.anchorMax = {1, 1};
        rect.pivot = {1, 0.5f};
        rect.sizeDelta = {360, 0};
        menu = &UI::BuildDemoPanelColumn(column);
        canvas.update({1280, 720});
        world.step(1.0f / 60.0f);
    }
    void fill() {
        menu->CreateColorPanel("fabric", "Upholstery", UI::DemoColorItems());
        menu->CreateListPanel("legs", "Legs", UI::DemoLegItems());
        menu->CreateListPanel("finish", "Finish", {{"oiled", "Oiled"}, {"lacquered", "Lacquered"}});
        menu->CreateScalingPanel("size", "Dimensions", UI::DemoScaleGroups());
    }
};

void BM_PanelColumnRebuild(benchmark::State& state) {
    Column c;
    for (auto _ : state) {
        c.menu->ReleaseOldMenu();
        c.fill();
        c.world.step(1.0f / 60.0f); // the old objects are destroyed at the end of the frame
    }
    state.counters["objects"] = static_cast<double>(
        c.column.getComponentsInChildren<engine::ui::RectTransform>(true).size());
}
BENCHMARK(BM_PanelColumnRebuild)->Unit(benchmark::kMicrosecond);

void BM_PanelRefreshAndFrame(benchmark::State& state) {
    Column c;
    engine::ui::DrawList list;
    const auto colours = UI::DemoColorItems();
    const auto scales = UI::DemoScaleGroups();
    int turn = 0;
    for (auto _ : state) {
        ++turn;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            c.menu->ActivatePanelItem("fabric", colours[i].id, true);
            c.menu->SelectPanelItem("fabric", colours[i].id,
                                    i == static_cast<std::size_t>(turn) % colours.size());
        }
        for (const auto& [heading, values] : scales) {
            for (const auto& value : values) {
                c.menu->ActivatePanelItem("size", value.id, true);
            }
            c.menu->SelectPanelItem(
                "size", values[static_cast<std::size_t>(turn) % values.size()].id, true);
        }
        c.world.step(1.0f / 60.0f);
        c.canvas.update({1280, 720});
        list.clear();
        list.build(c.canvas);
        benchmark::DoNotOptimize(list.quadCount());
    }
    state.counters["quads"] = static_cast<double>(list.quadCount());
}
BENCHMARK(BM_PanelRefreshAndFrame)->Unit(benchmark::kMicrosecond);

} // namespace
