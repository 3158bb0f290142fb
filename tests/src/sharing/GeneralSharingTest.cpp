// The picture sequence over frames on a real UI: one picture per burst of presses, what is hidden
// and shown in the captured frame (pixels from the UI renderer on a headless context, where the
// machine has one), what comes back afterwards, the flash over real time, and the files in a
// temporary pictures folder.

#include "sharing/GeneralSharing.h"

#include "TemporaryHome.h"
#include "engine/core/Log.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/platform/Files.h"
#include "engine/ui/UiTestRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using Brenvik::Sharing::GeneralSharing;
using Brenvik::Sharing::UIScreenshot;

namespace {

constexpr glm::ivec2 kScreen{320, 180};

struct Gpu {
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<UiRenderer> renderer;
    std::string why;
};

Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.renderer = UiRenderer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

// A screen with a menu (red), a panel the user closed before (blue), a watermark (green, shown
// only for pictures) and a white flash overlay; each frame is drawn (or, without a GPU, stands
// in as a plain image) and handed to the capture service as the app's frame does.
struct Screen {
    TemporaryHome home;
    CapturingLogSink log;
    zelvar_ui_test::UiRig ui{kScreen};
    // Opaque, as the scene under the UI is: the frame never shows the previous one's pixels.
    SceneObject& background = colouredPanel("Background", {0, 0}, {0.1f, 0.1f, 0.1f, 1}, kScreen);
    SceneObject& menu = colouredPanel("Menu", {0, 0}, {1, 0, 0, 1});
    SceneObject& closed = colouredPanel("Closed", {100, 0}, {0, 0, 1, 1});
    SceneObject& watermark = colouredPanel("Watermark", {200, 0}, {0, 1, 0, 1});
    SceneObject& flashObject = ui.panel("Flash", {0, 0}, glm::vec2(kScreen));
    ui::CanvasGroup& flash = flashObject.addComponent<ui::CanvasGroup>();
    GeneralSharing& sharing = ui.world.createObject("Sharing").addComponent<GeneralSharing>();
    std::unique_ptr<RenderTexture> target;
    Image lastFrame;

    Screen() {
        screenCapture().cancel(); // nothing left over from another test
        closed.setActive(false);
        watermark.setActive(false);
        flash.alpha = 0.0f;
        flash.blocksRaycasts = false;
        sharing._gosToDisableOnShot = {Ref<SceneObject>(&menu), Ref<SceneObject>(&closed), {}};
        sharing._gosToEnableOnShot = {Ref<SceneObject>(&watermark)};
        sharing._canvasGroupBlendFlash = {Ref<ui::CanvasGroup>(&flash)};
        sharing._sFileType = "png"; // exact pixels
        if (gpu().renderer) {
            target = RenderTexture::create(kScreen.x, kScreen.y, 1);
        }
        screenCapture().onFinished = [this](const ScreenshotResult& result) {
            if (result.ok) {
                offered.push_back(result.path);
            }
        };
        log.clear();
    }

    SceneObject& colouredPanel(const std::string& name, glm::vec2 at, glm::vec4 colour,
                               glm::vec2 size = {100, 100}) {
        SceneObject& panel = ui.panel(name, at, size);
        panel.getComponent<ui::Image>()->color = colour;
        return panel;
    }

    void frame(float seconds = zelvar_ui_test::kFrame) {
        ui.world.step(seconds);
        if (target) {
            EXPECT_TRUE(gpu().renderer->render(ui.world, *target));
            lastFrame = target->readPixels();
            screenCapture().frameFinished(*target);
        } else {
            lastFrame =
                Image{kScreen.x, kScreen.y, std::vector<std::uint8_t>(kScreen.x * kScreen.y * 4)};
            screenCapture().frameFinished(lastFrame);
        }
    }
    void untilDone() {
        for (int i = 0; i < 200 && sharing.IsTakingScreenshot(); ++i) {
            frame();
        }
        ASSERT_FALSE(sharing.IsTakingScreenshot());
    }
    // The saved pictures: natively the files in the album of the temporary pictures folder; in
    // the web build (which offers pictures to the page instead) the names it offered.
    std::vector<std::string> pictures() const {
#ifdef __EMSCRIPTEN__
        return offered;
#else
        std::vector<std::string> paths;
        const auto album = home.temp.path() / "Pictures" / sharing._sAlbum;
        if (std::filesystem::is_directory(album)) {
            for (const auto& entry : std::filesystem::directory_iterator(album)) {
                paths.push_back(entry.path().string());
            }
        }
        return paths;
#endif
    }
    std::vector<std::string> offered;
    ~Screen() {
        screenCapture().onFinished = nullptr;
    }
};

// The colour at x, y with y up from the bottom, as UI positions are.
glm::ivec4 at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(GeneralSharing, PressingTwiceQuicklySavesOnePictureAndTheNextPressAnother) {
    Screen screen;
    screen.sharing.TakeScreenshot();
    screen.frame();
    screen.sharing.TakeScreenshot(); // while the first is in progress: ignored
    screen.untilDone();
    ASSERT_EQ(screen.pictures().size(), 1u) << screen.log.dump();
    EXPECT_EQ(std::filesystem::path(screen.pictures()[0]).filename().string().rfind("Zelvar_", 0),
              0u);

    screen.sharing.TakeScreenshot();
    screen.untilDone();
    EXPECT_EQ(screen.pictures().size(), 2u);
}

TEST(GeneralSharing, OnlyObjectsHiddenForThisPictureComeBack) {
    Screen screen;
    screen.sharing.TakeScreenshot();
    screen.frame();
    EXPECT_FALSE(screen.menu.activeSelf()) << "the menu is out of the picture";
    EXPECT_TRUE(screen.watermark.activeSelf());
    screen.untilDone();
    EXPECT_TRUE(screen.menu.activeSelf());
    EXPECT_FALSE(screen.closed.activeSelf()) << "closed before the picture, closed after it";
    EXPECT_FALSE(screen.watermark.activeSelf());

    // The menu was hidden for the first picture; closed by the user before the second one, it
    // stays closed after it.
    screen.menu.setActive(false);
    screen.sharing.TakeScreenshot();
    screen.untilDone();
    EXPECT_FALSE(screen.menu.activeSelf());
    EXPECT_FALSE(screen.closed.activeSelf());
}

TEST(GeneralSharing, TheCapturedFrameHasTheWatermarkAndNotTheHiddenUi) {
    Screen screen;
    if (!screen.target) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    screen.frame();
    EXPECT_EQ(at(screen.lastFrame, 50, 50), glm::ivec4(255, 0, 0, 255)) << "the menu on screen";

    screen.sharing.TakeScreenshot();
    screen.untilDone();
    ASSERT_EQ(screen.pictures().size(), 1u) << screen.log.dump();
    const std::optional<Image> picture = decodeImage(files::readBytes(screen.pictures()[0]).value);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, kScreen.x);
    EXPECT_EQ(at(*picture, 250, 50), glm::ivec4(0, 255, 0, 255)) << "the watermark";
    EXPECT_NE(at(*picture, 50, 50), glm::ivec4(255, 0, 0, 255)) << "no menu";
    EXPECT_NE(at(*picture, 150, 50), glm::ivec4(0, 0, 255, 255)) << "no closed panel";

    // Back on screen after the flash: the menu, and no watermark.
    EXPECT_EQ(at(screen.lastFrame, 50, 50), glm::ivec4(255, 0, 0, 255));
    EXPECT_NE(at(screen.lastFrame, 250, 50), glm::ivec4(0, 255, 0, 255));
    EXPECT_TRUE(screen.log.contains(LogLevel::Info, "Screenshot saved to " + screen.pictures()[0]));
}

TEST(GeneralSharing, TheFlashFadesFromWhiteOverItsDurationInRealTime) {
    Screen screen;
    screen.ui.world.mutableTime().timeScale = 0.0f; // a paused scene still sees the flash
    screen.sharing._fBlendFlashDuration = 0.5f;
    screen.sharing.TakeScreenshot();
    std::vector<float> alphas;
    for (int i = 0; i < 40 && screen.sharing.IsTakingScreenshot(); ++i) {
        screen.frame(0.1f);
        if (screen.flash.alpha > 0.0f || !alphas.empty()) {
            alphas.push_back(screen.flash.alpha);
            if (screen.flash.alpha == 0.0f) {
                break;
            }
        }
    }
    const std::vector<float> expected{1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    ASSERT_EQ(alphas.size(), expected.size()) << ::testing::PrintToString(alphas);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(alphas[i], expected[i], 1e-4f) << i;
    }
    screen.untilDone();
    EXPECT_EQ(screen.sharing.activeBlendFlash.get(), &screen.flash);
    EXPECT_TRUE(screen.log.contains(LogLevel::Debug, "Screen Flashed"));
}

TEST(GeneralSharing, WithoutFramesTheCaptureIsGivenUpAndTheScreenRestored) {
    Screen screen;
    screen.sharing._fCaptureTimeout = 1.0f;
    screen.sharing.TakeScreenshot();
    for (int i = 0; i < 120 && screen.sharing.IsTakingScreenshot(); ++i) {
        screen.ui.world.step(1.0f / 30); // the app never reports its frames
    }
    EXPECT_FALSE(screen.sharing.IsTakingScreenshot());
    EXPECT_FALSE(screenCapture().isRecording());
    EXPECT_TRUE(screen.menu.activeSelf());
    EXPECT_FALSE(screen.watermark.activeSelf());
    EXPECT_TRUE(screen.log.contains(LogLevel::Error, "no frame was finished"));
    EXPECT_TRUE(screen.pictures().empty());
}

TEST(GeneralSharing, TheCameraButtonTakesThePicture) {
    Screen screen;
    SceneObject& buttonObject = screen.ui.panel("Camera", {0, 120}, {40, 40});
    auto& button = buttonObject.addComponent<ui::Button>();
    auto& binding = screen.ui.world.createObject("Binding").addComponent<UIScreenshot>();
    binding.btnScreenshot = Ref<ui::Button>(&button);
    binding._shareScript = Ref<GeneralSharing>(&screen.sharing);
    screen.frame(); // UIScreenshot starts and binds
    screen.ui.click({20, 140});
    EXPECT_TRUE(screen.sharing.IsTakingScreenshot());
    screen.untilDone();
    EXPECT_EQ(screen.pictures().size(), 1u);
}
