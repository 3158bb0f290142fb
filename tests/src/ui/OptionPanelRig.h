#pragma once
// The option panels in a world of their own: an overlay canvas of a screen's size with the
// panel column along its right edge (a desktop side column) or its bottom (a phone's sheet), an
// event system fed by a scripted pointer, the shipped font, and pictures from the UI renderer
// (skipped where the machine has no headless GPU context).

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Resources.h"
#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/ConfigurationPanelTemplates.h"

#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#endif
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace panelstest {

struct Gpu {
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::UiRenderer> ui;
    std::string why;
};

inline Gpu& gpu() {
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

#define REQUIRE_GPU()                                                                              \
    if (!panelstest::gpu().ui) {                                                                   \
        GTEST_SKIP() << "no headless GPU context on this machine: " << panelstest::gpu().why;      \
    }

// Keeps the context another suite of this process made current (they do not make theirs current
// again).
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

// The shipped Noto Sans, loaded once.
inline const std::shared_ptr<engine::Font>& shippedFont() {
    static const std::shared_ptr<engine::Font> font = [] {
        engine::resources::clearSearchFolders();
        engine::resources::addSearchFolder(std::string(ZELVAR_TEST_DATA_DIR) + "/resources");
        std::string why;
        auto loaded = engine::Font::loadShipped(&why);
        EXPECT_TRUE(loaded) << why;
        return loaded;
    }();
    return font;
}

enum class Layout { SideColumn, BottomSheet };

struct PanelRig {
    glm::ivec2 screen;
    engine::World world;
    engine::ScriptedInputSource* script = nullptr;
    engine::Input input;
    engine::SceneObject& canvasObject;
    engine::ui::Canvas& canvas;
    engine::ui::EventSystem& events;
    engine::SceneObject* column = nullptr;

    // A column of `extent` units (its width at the side, its height at the bottom).
    explicit PanelRig(glm::ivec2 screenSize = {1280, 720}, Layout layout = Layout::SideColumn,
                      float extent = 360)
        : screen(screenSize), input(world, make(screenSize)),
          canvasObject(world.createObject("Canvas")),
          canvas(canvasObject.addComponent<engine::ui::Canvas>()),
          events(world.createObject("EventSystem").addComponent<engine::ui::EventSystem>()) {
        canvasObject.addComponent<engine::ui::RectTransform>();
        canvasObject.addComponent<engine::ui::GraphicRaycaster>();
        events.setInput(&input);
        engine::ui::Text::setDefaultFont(shippedFont());
        column = &world.createObject("PanelColumn", canvasObject.transform());
        auto& rect = column->addComponent<engine::ui::RectTransform>();
        if (layout == Layout::SideColumn) {
            rect.anchorMin = {1, 0};
            rect.anchorMax = {1, 1};
            rect.pivot = {1, 0.5f};
            rect.sizeDelta = {extent, 0};
        } else {
            rect.anchorMin = {0, 0};
            rect.anchorMax = {1, 0};
            rect.pivot = {0.5f, 0};
            rect.sizeDelta = {0, extent};
        }
        column->addComponent<engine::ui::Image>().color = Brenvik::UI::PanelStyle::kColumn;
        column->getComponent<engine::ui::Image>()->raycastTarget = false;
        canvas.update(screenSize);
    }
    ~PanelRig() { engine::ui::Text::setDefaultFont(nullptr); }

    std::unique_ptr<engine::InputSource> make(glm::ivec2 size) {
        auto source = std::make_unique<engine::ScriptedInputSource>(size);
        source->moveMouse({2, 2}); // off the column
        script = source.get();
        return source;
    }
    void frame() { world.step(1.0f / 60.0f); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Laid out as the renderer would, settled over a few frames (fades, wrapped grids).
    void settle() {
        for (int i = 0; i < 12; ++i) {
            canvas.update(screen);
            frame();
        }
    }
    glm::vec2 centreOf(const engine::SceneObject& object) {
        canvas.update(screen);
        return object.getComponent<engine::ui::RectTransform>()->screenRect().centre();
    }
    void click(const engine::SceneObject& object) {
        const glm::vec2 at = centreOf(object);
        script->moveMouse(at);
        frame();
        script->pressMouse(0);
        frame();
        script->releaseMouse(0);
        frames(2);
        script->moveMouse({2, 2});
        frame();
    }
    // The UI drawn over an opaque page colour; empty without a GPU.
    std::optional<engine::Image> render() {
        if (!gpu().ui) {
            return std::nullopt;
        }
        const KeepCurrentContext keep;
        gpu().context->makeCurrent();
        std::string why;
        auto target = engine::RenderTexture::create(screen.x, screen.y, 1, &why);
        EXPECT_TRUE(target) << why;
        if (!target) {
            return std::nullopt;
        }
        EXPECT_TRUE(gpu().ui->render(world, *target));
        return target->readPixels();
    }
};

// The pixel at x, y counted from the bottom left, as UI positions are.
inline glm::ivec4 at(const engine::Image& image, int x, int yUp) {
    const std::uint8_t* p = image.pixel(x, image.height - 1 - yUp);
    return {p[0], p[1], p[2], p[3]};
}

} // namespace panelstest
