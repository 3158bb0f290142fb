// From a click on a colour swatch in the configurator's option panels to the frame that shows the
// new material, natively, for every catalogue article with swatches: the configurator as the
// window runs it (ConfiguratorView, ScreenUi, ConfiguratorScreen on a 1280 x 720 screen, a
// scripted pointer), each frame stepped and its 3D view drawn on a headless context.
//
// Per click: `frames`, the frames from the one that sees the release (where the click fires) to
// the first whose 3D view differs from the picture before the click (1: that same frame); and
// `change_ms`, the CPU time of that frame's world step: the event system, the SKU change, the
// option-change components and the menus' refresh of entries, price and summary. The counters are
// the medians over the articles (one click each, on the first swatch that changes the SKU).
// Skipped where the machine has no headless GPU context.

#include "BUI/UIMultiStateButton.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ConfiguratorScreen.h"
#include "app/Window/ConfiguratorView.h"
#include "app/Window/ScreenUi.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "ui/UIMainPanelTemplates.h"
#include "ui/UIOpenClosePropertyPanel.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik;

namespace {

constexpr glm::ivec2 kScreen{1280, 720};

struct Gpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> scene;
    std::unique_ptr<engine::RenderTexture> target;
    std::string why;
};

Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = engine::createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.scene = engine::SceneRenderer::create(*made.context, &made.why);
        }
        if (made.scene) {
            made.target = engine::RenderTexture::create(kScreen.x, kScreen.y, 1, &made.why);
        }
        return made;
    }();
    return shared;
}

// One catalogue article in the configurator with its menus and the card open.
struct Configurator {
    Zelvar::ArticleApplySession session{ZELVAR_BENCH_DATA_DIR};
    engine::ScriptedInputSource* script = nullptr;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<App::ConfiguratorView> view;
    std::unique_ptr<App::ScreenUi> ui;
    std::unique_ptr<App::ConfiguratorScreen> menus;

    explicit Configurator(std::size_t article) {
        App::ZelvarAppSettings::ResetForTests();
        auto source = std::make_unique<engine::ScriptedInputSource>(kScreen);
        script = source.get();
        input = std::make_unique<engine::Input>(session.GetWorld(), std::move(source));
        view = std::make_unique<App::ConfiguratorView>(session, [] { return kScreen; });
        view->Camera().setTargetSize(kScreen.x, kScreen.y);
        ui = std::make_unique<App::ScreenUi>(session.GetWorld(), *input);
        menus = std::make_unique<App::ConfiguratorScreen>(session.GetWorld(), *ui);
        view->onShown = [this](const std::string&) {
            menus->Show(view->Instance());
        };
        if (!session.Ready() || !view->ShowArticle(article, false)) {
            return;
        }
        using BUtilities::Localisation::LocalisationManager;
        for (int i = 0; i < 600 && !LocalisationManager::Instance()->StartUpFinished(); ++i) {
            step();
        }
        menus->MainPanel().sizeToggle->SetState(1);
        for (int i = 0; i < 120 && menus->MainPanel().drawer->IsAnimating(); ++i) {
            step();
        }
        for (int i = 0; i < 90; ++i) { // the camera's glide and the panels' layout settle
            step();
        }
    }
    ~Configurator() {
        menus.reset();
        ui.reset();
    }
    engine::World& world() { return session.GetWorld(); }
    double step() {
        const auto start = std::chrono::steady_clock::now();
        world().step(1.0f / 60.0f);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    }
    engine::Image picture() {
        engine::Camera& camera = view->Camera();
        engine::updateLodGroups(world(), camera);
        gpu().scene->render(world(), camera, *gpu().target);
        return gpu().target->readPixels();
    }
    // The swatches a press at their centre reaches, in the panels' order.
    std::vector<glm::vec2> swatches() {
        std::vector<glm::vec2> found;
        for (engine::ui::Selectable* selectable : world().findAll<engine::ui::Selectable>()) {
            engine::SceneObject& object = selectable->sceneObject();
            if (!object.name().starts_with("Swatch ") || !selectable->isInteractable()) {
                continue;
            }
            const engine::ui::Rect r =
                object.getComponent<engine::ui::RectTransform>()->screenRect();
            const glm::vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
            const auto& hits = ui->Events().raycastAll(centre);
            if (!hits.empty() && engine::ui::EventSystem::handlerFor(
                                     hits.front().object, engine::ui::kPointerClick) == &object) {
                found.push_back(centre);
            }
        }
        return found;
    }
};

bool differs(const engine::Image& a, const engine::Image& b) {
    int changed = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        const int d = std::abs(int(a.rgba[i]) - int(b.rgba[i])) +
                      std::abs(int(a.rgba[i + 1]) - int(b.rgba[i + 1])) +
                      std::abs(int(a.rgba[i + 2]) - int(b.rgba[i + 2]));
        changed += d > 12 ? 1 : 0;
    }
    return changed > 50;
}

struct Click {
    int frames = 0;
    double changeMs = 0.0;
};

// Clicks the swatches in turn until one changes the article's SKU; its figures, or none. When no
// swatch is in view, the panels are scrolled to the first one (as the wheel would).
std::optional<Click> clickASwatch(Configurator& c) {
    std::vector<glm::vec2> shown = c.swatches();
    auto* scroll = c.menus->MainPanel().panelArea->getComponent<engine::ui::ScrollRect>();
    if (shown.empty() && scroll && scroll->content) {
        const engine::ui::Rect area = c.menus->MainPanel()
                                          .panelArea->getComponent<engine::ui::RectTransform>()
                                          ->screenRect();
        for (engine::ui::Selectable* selectable : c.world().findAll<engine::ui::Selectable>()) {
            if (selectable->sceneObject().name().starts_with("Swatch ")) {
                const engine::ui::Rect r =
                    selectable->sceneObject().getComponent<engine::ui::RectTransform>()->screenRect();
                scroll->content->anchoredPosition.y +=
                    (area.y + area.height * 0.5f) - (r.y + r.height * 0.5f);
                break;
            }
        }
        for (int i = 0; i < 60; ++i) { // past the end of its range: it springs back first
            c.step();
        }
        shown = c.swatches();
    }
    for (const glm::vec2 at : shown) {
        const std::string before = c.view->Instance()->ArticleSKU().SKU();
        c.script->moveMouse(at);
        c.step();
        c.script->pressMouse(0);
        c.step();
        const engine::Image picture = c.picture();
        c.script->releaseMouse(0);
        Click click;
        // The release's frame fires the click; the change may land a frame or two later.
        click.changeMs = c.step();
        for (int wait = 0; wait < 4 && c.view->Instance()->ArticleSKU().SKU() == before; ++wait) {
            click.changeMs += c.step();
            ++click.frames;
        }
        if (c.view->Instance()->ArticleSKU().SKU() == before) {
            continue; // already chosen, or not on offer
        }
        for (++click.frames; click.frames <= 30; ++click.frames) {
            if (differs(picture, c.picture())) {
                return click;
            }
            c.step();
        }
        return std::nullopt; // the SKU changed, the picture did not
    }
    return std::nullopt;
}

template <class T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? T{} : values[values.size() / 2];
}

void BM_SwatchClickToFrame(benchmark::State& state) {
    if (!gpu().target) {
        state.SkipWithError(("no headless GPU context: " + gpu().why).c_str());
        return;
    }
    engine::resources::clearSearchFolders();
    engine::log::setConsoleLevel(engine::LogLevel::Warning);
    std::vector<int> frames;
    std::vector<double> milliseconds;
    for (auto _ : state) {
        frames.clear();
        milliseconds.clear();
        const std::size_t articles = Zelvar::ArticleNames().size();
        for (std::size_t article = 0; article < articles; ++article) {
            Configurator c(article);
            if (!c.view->Instance()) {
                continue;
            }
            const std::optional<Click> click = clickASwatch(c);
            if (click) {
                frames.push_back(click->frames);
                milliseconds.push_back(click->changeMs);
            }
        }
    }
    App::ZelvarAppSettings::ResetForTests();
    state.counters["articles"] = static_cast<double>(frames.size());
    state.counters["frames"] = median(frames);
    state.counters["change_ms"] = median(milliseconds);
    state.counters["change_ms_max"] =
        milliseconds.empty() ? 0.0 : *std::max_element(milliseconds.begin(), milliseconds.end());
}
BENCHMARK(BM_SwatchClickToFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
