// The whole configurator as the window and the page draw it, rendered headless by the real
// renderer: the sofa in the 3D view with its outline, the bar, the main panel's card and the
// option panels, at a phone's and a desktop's size, compared with golden images. Skipped where
// the machine has no headless GPU context. ZELVAR_UPDATE_GOLDENS=1 writes the images anew (look
// at them before committing); a failing case leaves its picture in the temporary folder.

#include "BUI/UIMultiStateButton.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ConfiguratorScreen.h"
#include "app/Window/ConfiguratorView.h"
#include "app/Window/ScreenUi.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/OutlineRenderer.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/ui/RectTransform.h"
#include "rendering/OutlineObjects.h"
#include "ui/UIMainPanelTemplates.h"
#include "ui/UIOpenClosePropertyPanel.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Brenvik;

namespace {

struct Gpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> scene;
    std::unique_ptr<engine::OutlineRenderer> outline;
    std::unique_ptr<engine::UiRenderer> ui;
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
            made.outline = engine::OutlineRenderer::create(*made.context, *made.scene, &made.why);
        }
        if (made.outline) {
            made.ui = engine::UiRenderer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

bool ShippedResources() {
    engine::resources::clearSearchFolders();
    return true;
}

// The sofa in the configurator on a screen of this size, its menus up, the view settled.
struct Configurator {
    glm::ivec2 size;
    bool resources = ShippedResources();
    Zelvar::ArticleApplySession session{ZELVAR_TEST_DATA_DIR};
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<App::ConfiguratorView> view;
    std::unique_ptr<App::ScreenUi> ui;
    std::unique_ptr<App::ConfiguratorScreen> menus;

    explicit Configurator(glm::ivec2 screen) : size(screen) {
        App::ZelvarAppSettings::ResetForTests();
        EXPECT_TRUE(session.Ready()) << session.Error();
        input = std::make_unique<engine::Input>(
            session.GetWorld(), std::make_unique<engine::ScriptedInputSource>(size));
        view = std::make_unique<App::ConfiguratorView>(session, [this] { return size; });
        view->Camera().setTargetSize(size.x, size.y);
        ui = std::make_unique<App::ScreenUi>(session.GetWorld(), *input);
        menus = std::make_unique<App::ConfiguratorScreen>(session.GetWorld(), *ui);
        menus->FollowCamera(&view->Camera()); // as the window and the page do
        view->onShown = [this](const std::string& name) {
            menus->Show(view->Instance());
            ui->ShowArticle(menus->ArticleTitle(name),
                            view->Instance() ? view->Instance()->Price() : 0.0);
        };
        const auto names = Zelvar::ArticleNames();
        std::size_t sofa = 0;
        for (std::size_t i = 0; i < names.size(); ++i) {
            sofa = names[i] == "SofaTavnesby" ? i : sofa;
        }
        EXPECT_TRUE(view->ShowArticle(sofa, false));
        using BUtilities::Localisation::LocalisationManager;
        for (int i = 0; i < 600 && !LocalisationManager::Instance()->StartUpFinished(); ++i) {
            frame();
        }
        frames(60);
    }
    ~Configurator() {
        menus.reset();
        ui.reset();
        App::ZelvarAppSettings::ResetForTests();
    }
    engine::World& world() { return session.GetWorld(); }
    void frame() { world().step(1.0f / 60.0f); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // The card slid open (or closed) to its end, the camera settled again.
    void openCard(bool open) {
        menus->MainPanel().sizeToggle->SetState(open ? 1 : 0);
        for (int i = 0; i < 120 && menus->MainPanel().drawer->IsAnimating(); ++i) {
            frame();
        }
        frames(60);
    }
    // One frame as the window draws it: the scene, the selection's outline, the UI.
    std::optional<engine::Image> draw() {
        gpu().context->makeCurrent();
        std::string why;
        auto target = engine::RenderTexture::create(size.x, size.y, 4, &why);
        EXPECT_TRUE(target) << why;
        if (!target) {
            return std::nullopt;
        }
        engine::Camera& camera = view->Camera();
        camera.setTargetSize(size.x, size.y);
        engine::updateLodGroups(world(), camera);
        EXPECT_TRUE(gpu().scene->render(world(), camera, *target));
        EXPECT_TRUE(view->Outline().Draw(*gpu().outline, camera, *target, world()));
        EXPECT_TRUE(gpu().ui->render(world(), *target, 96.0f));
        return target->readPixels();
    }
};

// Pixels whose channels differ by more than the tolerance.
int differing(const engine::Image& a, const engine::Image& b, int tolerance) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

struct GoldenCase {
    const char* name;
    glm::ivec2 size;
    bool open;
};

class ConfiguratorGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ConfiguratorGolden, MatchesTheGoldenImage) {
    if (!gpu().ui) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    const GoldenCase& shot = GetParam();
    Configurator c(shot.size);
    ASSERT_NE(c.view->Instance(), nullptr);
    c.openCard(shot.open);
    const auto image = c.draw();
    ASSERT_TRUE(image);
    const std::string golden =
        std::string(ZELVAR_TEST_GOLDEN_DIR) + "/configurator-" + shot.name + ".png";
    if (const char* update = std::getenv("ZELVAR_UPDATE_GOLDENS"); update && *update == '1') {
        ASSERT_TRUE(engine::files::writeBytes(golden, engine::encodePng(*image)));
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto bytes = engine::files::readBytes(golden);
    ASSERT_TRUE(bytes) << bytes.error;
    const auto expected = engine::decodeImage(bytes.value);
    ASSERT_TRUE(expected);
    ASSERT_EQ(expected->width, image->width);
    ASSERT_EQ(expected->height, image->height);
    // Drivers round text edges and shading differently: a few levels anywhere, more on a few
    // pixels along edges.
    const int count = differing(*expected, *image, 6);
    if (count > image->width * image->height / 200) {
        const auto actual = std::filesystem::temp_directory_path() /
                            (std::string("configurator-") + shot.name + "-actual.png");
        (void)engine::files::writeBytes(actual.string(), engine::encodePng(*image));
        ADD_FAILURE() << count << " pixels differ by more than 6; the image is in " << actual;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ConfiguratorGolden,
                         testing::Values(GoldenCase{"desktop-closed", {1280, 720}, false},
                                         GoldenCase{"desktop-open", {1280, 720}, true},
                                         GoldenCase{"phone-open", {390, 844}, true}),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
