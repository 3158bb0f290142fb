// The screenshot components as scene files name them, and the per-SKU exports: the next frame
// as <folder>/<SKU>.png, and the current camera drawn off screen at a multiple of the screen's
// size (a real scene renderer on a headless context, where the machine has one).

#include "sharing/SkuScreenshots.h"

#include "AppEnvironment.h"
#include "TemporaryHome.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Selectable.h"
#include "sharing/GeneralSharing.h"

#include <gtest/gtest.h>

using namespace Brenvik::Sharing;

namespace {

// Menu and Watermark carry their id on the object itself, so refs to them give scene objects,
// while "flash", "button" and "sharing" are ids of components. Watermark starts inactive and Menu
// active, matching the lists that enable the one and disable the other for a shot. Camera and
// Export each hold two components, which the test tells apart by type.
constexpr const char* kScene = R"({
    "name": "Screenshots",
    "children": [
        {"name": "Menu", "id": "menu"},
        {"name": "Watermark", "id": "watermark", "active": false},
        {"name": "Flash", "components": [{"type": "CanvasGroup", "id": "flash"}]},
        {"name": "Sharing", "components": [{"type": "GeneralSharing", "id": "sharing", "fields": {
            "_gosToDisableOnShot": [{"ref": "menu"}], "_gosToEnableOnShot": [{"ref": "watermark"}],
            "_canvasGroupBlendFlash": [{"ref": "flash"}], "_fBlendFlashDuration": 0.25,
            "_sFileNamePrefix": "Room_", "_sAlbum": "Rooms", "_sFileType": "png",
            "_fCaptureTimeout": 3}}]},
        {"name": "Camera", "components": [{"type": "Button", "id": "button"},
            {"type": "UIScreenshot", "fields": {"btnScreenshot": {"ref": "button"},
             "_shareScript": {"ref": "sharing"}}}]},
        {"name": "Export", "components": [
            {"type": "TakeArticleScreenshot", "fields": {"_fResolutionMultiplier": 2,
             "_colorBackground": "#0000FFFF", "_sFolder": "/tmp/a", "_iSamples": 2}},
            {"type": "SkuScreenshotExporter", "fields": {"Path": "/tmp/b"}}]}
    ]
})";

// Returns the component of type C from the first direct child with the given name, or null when no
// child has it. One name can serve several types: "Export" is searched once for
// TakeArticleScreenshot and once for SkuScreenshotExporter.
template <class C>
C* Find(const engine::ObjectTemplate& scene, const char* name) {
    for (const engine::Transform* child : scene.root()->transform().children()) {
        if (child->sceneObject().name() == name) {
            return child->sceneObject().getComponent<C>();
        }
    }
    return nullptr;
}

// Builds an opaque picture of one colour, four bytes per pixel in the order red, green, blue,
// alpha. A 6 by 4 picture therefore gets 96 bytes.
engine::Image plain(int width, int height, std::uint8_t red) {
    engine::Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        image.rgba.insert(image.rgba.end(), {red, 0, 0, 255});
    }
    return image;
}

} // namespace

TEST(ScreenshotComponentsFile, EveryFieldReadsFromItsFileForm) {
    AppEnvironment env;
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    engine::World world;
    auto scene = engine::ObjectTemplate::fromText(world, kScene, "Screenshots");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();

    auto* sharing = Find<GeneralSharing>(*scene, "Sharing");
    ASSERT_NE(sharing, nullptr);
    ASSERT_EQ(sharing->_gosToDisableOnShot.size(), 1u);
    EXPECT_EQ(sharing->_gosToDisableOnShot[0]->name(), "Menu");
    ASSERT_EQ(sharing->_gosToEnableOnShot.size(), 1u);
    EXPECT_EQ(sharing->_gosToEnableOnShot[0]->name(), "Watermark");
    ASSERT_EQ(sharing->_canvasGroupBlendFlash.size(), 1u);
    EXPECT_EQ(sharing->_fBlendFlashDuration, 0.25f);
    // Three strings are checked in one comparison: "Room_", "Rooms" and "png" joined without
    // separators.
    EXPECT_EQ(sharing->_sFileNamePrefix + sharing->_sAlbum + sharing->_sFileType, "Room_Roomspng");
    EXPECT_EQ(sharing->_fCaptureTimeout, 3.0f);

    auto* binding = Find<UIScreenshot>(*scene, "Camera");
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->_shareScript.get(), sharing);
    // The reference must give the very Button that sits beside the binding on the same object.
    EXPECT_EQ(binding->btnScreenshot.get(), Find<engine::ui::Button>(*scene, "Camera"));

    const auto* article = Find<TakeArticleScreenshot>(*scene, "Export");
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->_fResolutionMultiplier, 2.0f);
    // The hex pairs are read as red, green, blue and alpha: 00, 00, FF, FF becomes 0, 0, 1, 1.
    EXPECT_EQ(article->_colorBackground, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(article->_sFolder, "/tmp/a");
    EXPECT_EQ(article->_iSamples, 2);
    EXPECT_EQ(Find<SkuScreenshotExporter>(*scene, "Export")->Path, "/tmp/b");
}

// An export request is kept until a frame is finished. No renderer runs here, so the test hands in
// the frame itself and then reads the file back.
TEST(SkuScreenshotExporter, TheNextFrameGoesToTheFolderUnderTheSku) {
    TemporaryHome home;
    engine::CapturingLogSink log;
    engine::World world;
    auto& exporter = world.createObject("Export").addComponent<SkuScreenshotExporter>();
    exporter.Path = home.temp.file("shots");
    // The capture object is shared by the whole process, so a request still pending from elsewhere
    // is dropped before this test makes its own.
    engine::screenCapture().cancel();

    // The slash in the SKU must not turn into a subfolder: the file is expected as ARV_F-160.png,
    // while the log keeps the SKU as given.
    exporter.ExportScreenshot("ARV/F-160");
    exporter.ExportScreenshot(
        "ARV/F-180"); // the same frame: refused, not a copy under a wrong name
    // Completes the pending request. The file is read right afterwards without stepping the world,
    // so it has to be written within this call.
    engine::screenCapture().frameFinished(plain(6, 4, 200));
    const auto bytes = engine::files::readBytes(home.temp.file("shots/ARV_F-160.png"));
    ASSERT_TRUE(bytes) << bytes.error << log.dump();
    const auto picture = engine::decodeImage(bytes.value);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 6);
    // PNG is lossless, so the red value 200 must come back exactly.
    EXPECT_EQ(picture->pixel(0, 0)[0], 200);
    EXPECT_FALSE(engine::files::exists(home.temp.file("shots/ARV_F-180.png")));
    EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Starting Screenshot for ARV/F-160"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "No screenshot for ARV/F-180"));
}

// Runs the export first without a renderer, which must fail with a logged cause, then with a real
// one, which must write the file. On a machine without a headless context the first half still
// counts.
TEST(TakeArticleScreenshot, DrawsTheMainCameraAtTheMultipliedScreenSize) {
    TemporaryHome home;
    engine::CapturingLogSink log;
    engine::World world;
    engine::SceneObject& cameraObject = world.createObject("Main Camera");
    // TakeScreenshot gets no camera from its caller; the tag marks this one as the main camera.
    cameraObject.setTag("MainCamera");
    auto& camera = cameraObject.addComponent<engine::Camera>();
    // Differs from a plain background colour on purpose, so the last check can tell that the
    // export put the setting back.
    camera.clearFlags = engine::CameraClearFlags::Skybox;
    auto& exporter = world.createObject("Export").addComponent<TakeArticleScreenshot>();
    exporter._sFolder = home.temp.file("articles");
    exporter._fResolutionMultiplier = 2.0f;
    exporter._colorBackground = {0, 0, 1, 1};

    // Clears the process-wide renderer, so the refusal does not depend on what ran before.
    engine::setCameraImageRenderer({});
    EXPECT_FALSE(exporter.TakeScreenshot("ARV-F-160"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no renderer is installed"));

    std::string why;
    auto context = engine::createHeadlessGpuContext(&why);
    // Both steps report into the same text, so the skip message names whichever of them failed.
    // The renderer is declared after its context and is therefore destroyed before it.
    auto renderer = context ? engine::SceneRenderer::create(*context, &why) : nullptr;
    if (!renderer) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << why;
    }
    engine::setCameraImageRenderer(engine::sceneCameraImageRenderer(*renderer));
    // The last finished frame gives the screen size: 40 by 30 with multiplier 2 makes the 80 by 60
    // picture expected below.
    engine::screenCapture().frameFinished(plain(40, 30, 0)); // the screen's size
    const bool taken = exporter.TakeScreenshot("ARV-F-160");
    // The installed function draws with the local renderer, so it is removed before the ASSERT,
    // which can leave the test early. That is why the result is stored first.
    engine::setCameraImageRenderer({});
    ASSERT_TRUE(taken) << log.dump();

    const auto picture = engine::decodeImage(
        engine::files::readBytes(home.temp.file("articles/ARV-F-160.png")).value);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 80);
    EXPECT_EQ(picture->height, 60);
    // The centre of the 80 by 60 picture. The world holds nothing to draw, so the pixel shows the
    // background; blue has a little room for rounding.
    const std::uint8_t* middle = picture->pixel(40, 30);
    EXPECT_EQ(middle[0], 0);
    EXPECT_GT(middle[2], 250) << "cleared to the export's background";
    EXPECT_EQ(camera.clearFlags, engine::CameraClearFlags::Skybox) << "the camera as it was";
}
