// The consent screen as it is drawn: the shipped start scene's policy panel rendered headless by
// the UI renderer over an empty scene, in English and German. ZELVAR_CONSENT_PICTURE=<folder>
// keeps the pictures for a look.

#include "AppEnvironment.h"
#include "app/Registration/ZelvarComponents.h"
#include "app/Startup/StartupText.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Font.h"
#include "engine/ui/Text.h"

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#endif
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// Keeps the context that another test of this process made current: the other suites hold theirs
// across tests and do not make it current again.
class KeepCurrentContext {
public:
#ifndef __EMSCRIPTEN__
    KeepCurrentContext()
        : m_display(eglGetCurrentDisplay()), m_draw(eglGetCurrentSurface(EGL_DRAW)),
          m_read(eglGetCurrentSurface(EGL_READ)), m_context(eglGetCurrentContext()) {}
    ~KeepCurrentContext() {
        if (m_context != EGL_NO_CONTEXT) {
            eglMakeCurrent(m_display, m_draw, m_read, m_context);
        }
    }

private:
    EGLDisplay m_display;
    EGLSurface m_draw;
    EGLSurface m_read;
    EGLContext m_context;
#endif
};

struct Gpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::UiRenderer> ui;
    std::string why;
};

Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = engine::createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.ui = engine::UiRenderer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

bool near(const std::uint8_t* pixel, int r, int g, int b) {
    return std::abs(pixel[0] - r) <= 3 && std::abs(pixel[1] - g) <= 3 &&
           std::abs(pixel[2] - b) <= 3;
}

// Pixels in a box much darker than the card: the glyphs of a text drawn there.
int inkIn(const engine::Image& shot, int x0, int y0, int x1, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            ink += shot.pixel(x, y)[0] < 120 ? 1 : 0;
        }
    }
    return ink;
}

TEST(ConsentScreenPicture, PolicyPanelIsDrawnWithItsTextsAndButtons) {
    const KeepCurrentContext keep;
    if (!gpu().ui) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    for (const std::string language : {"en", "de"}) {
        SCOPED_TRACE(language);
        gpu().context->makeCurrent();
        AppEnvironment env;
        Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        engine::resources::addSearchFolder(std::string(ZELVAR_TEST_DATA_DIR) + "/resources");
        std::string why;
        static std::shared_ptr<engine::Font> font = engine::Font::loadShipped(&why);
        ASSERT_TRUE(font) << why;
        engine::ui::Text::setDefaultFont(font);
        Brenvik::App::StartupText::Language = language;

        engine::World world;
        auto scenes = std::make_unique<engine::SceneManager>(world, ZELVAR_TEST_DATA_DIR);
        ASSERT_TRUE(scenes->loadBuildSettings());
        ASSERT_TRUE(scenes->loadScene(0));
        for (int frame = 0; frame < 80; ++frame) { // past the start's loading screen
            world.step(1.0f / 30.0f);
        }
        Brenvik::App::StartupText::Language = "en";

        auto target = engine::RenderTexture::create(1280, 720, 4, &why);
        ASSERT_TRUE(target) << why;
        ASSERT_TRUE(gpu().ui->render(world, *target));
        const engine::Image shot = target->readPixels();
        engine::ui::Text::setDefaultFont(nullptr);
        ASSERT_EQ(shot.width, 1280);
        if (const char* keep = std::getenv("ZELVAR_CONSENT_PICTURE")) {
            const auto png = engine::encodePng(shot);
            engine::files::writeBytes(std::string(keep) + "/consent-" + language + ".png", png);
        }
        // The card over the dimmed start, the accept button in the accent colour.
        EXPECT_TRUE(near(shot.pixel(640, 140), 0xFA, 0xFA, 0xF7));
        EXPECT_FALSE(near(shot.pixel(40, 40), 0xFA, 0xFA, 0xF7));
        EXPECT_TRUE(near(shot.pixel(320, 500), 0x2F, 0x6F, 0x5E));
        // Title and body are drawn in ink on the card.
        EXPECT_GT(inkIn(shot, 300, 165, 980, 215), 400);
        EXPECT_GT(inkIn(shot, 300, 245, 980, 345), 400);
        scenes.reset();
    }
}

} // namespace
