// The main panel's work when the configurator shows another configuration: the option summary
// rebuilt from its row template (12 rows, copies through the component registry), and an
// option's text cut to its field with "..." (a 60-character text into 120 units, measured with
// the shipped font), plus one frame of the whole panel with the event system and layout.

#include "app/Registration/ZelvarComponents.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Files.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/UIMainPanelContent.h"
#include "ui/UIMainPanelTemplates.h"
#include "ui/UITextLengthLimiter.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Brenvik;

void UseFont() {
    if (engine::ui::Text::defaultFont()) {
        return;
    }
    const std::string folder = std::string(ZELVAR_BENCH_DATA_DIR) + "/resources/";
    auto regular = engine::files::readBytes(folder + engine::Font::kShippedRegular);
    auto bold = engine::files::readBytes(folder + engine::Font::kShippedBold);
    if (regular && bold) {
        engine::ui::Text::setDefaultFont(
            engine::Font::load(std::move(regular.value), std::move(bold.value)));
    }
}

struct PanelScene {
    engine::World world;
    engine::Input input{world,
                        std::make_unique<engine::ScriptedInputSource>(glm::ivec2{1280, 720})};
    engine::SceneObject& canvas = world.createObject("Canvas");
    UI::MainPanelParts parts;

    PanelScene() {
        UseFont();
        Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        canvas.addComponent<engine::ui::RectTransform>();
        canvas.addComponent<engine::ui::Canvas>().update({1280, 720});
        canvas.addComponent<engine::ui::GraphicRaycaster>();
        world.createObject("EventSystem").addComponent<engine::ui::EventSystem>().setInput(&input);
        parts = UI::BuildMainPanel(world, canvas);
        world.step(1.0f / 60.0f);
    }
};

void BM_MainPanelSummaryRows(benchmark::State& state) {
    PanelScene scene;
    std::vector<std::string> names, values;
    for (int i = 0; i < 12; ++i) {
        names.push_back("Option group " + std::to_string(i));
        values.push_back("Choice number " + std::to_string(i));
    }
    for (auto _ : state) {
        scene.parts.content->SetConfigPanel(names, values);
        benchmark::DoNotOptimize(scene.parts.content->listConfigItems.size());
    }
}
BENCHMARK(BM_MainPanelSummaryRows)->Unit(benchmark::kMicrosecond);

void BM_TextCutToItsField(benchmark::State& state) {
    PanelScene scene;
    engine::SceneObject& field = scene.world.createObject("Field", scene.parts.root->transform());
    auto& rect = field.addComponent<engine::ui::RectTransform>();
    rect.sizeDelta = {120, 30};
    auto& text = field.addComponent<engine::ui::Text>();
    text.wrap = false;
    auto& limiter = field.addComponent<UI::UITextLengthLimiter>();
    limiter.txtBold = &text;
    limiter.parentTextSize = &rect;
    limiter.lastWidth = 120;
    const std::string full = "Walnut veneer with a natural oiled finish and brass inlays";
    for (auto _ : state) {
        text.setText(full);
        limiter.ChangeText();
        benchmark::DoNotOptimize(text.text().size());
    }
}
BENCHMARK(BM_TextCutToItsField)->Unit(benchmark::kMicrosecond);

void BM_MainPanelFrame(benchmark::State& state) {
    PanelScene scene;
    scene.parts.content->SetArticleName("Lounge Chair Kestrup");
    scene.parts.content->SetPrice("1.299,00 €");
    scene.parts.content->SetConfigPanel({"Cover", "Frame", "Cushion"},
                                        {"Linen grey", "Oiled oak", "Feather"});
    for (auto _ : state) {
        scene.world.step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_MainPanelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
