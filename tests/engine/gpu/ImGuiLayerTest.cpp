// The debug panel layer's pixels over a rendered scene and its input from engine::Input:
// windows draw where ImGui places them (ImGui's top left is the picture's top left), a scripted
// click reaches a button, registered panels draw, the pointer over a window is claimed. Skipped
// where the machine has no headless GPU context.

#include "engine/gpu/ImGuiLayer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"

#include <array>
#include <gtest/gtest.h>
#include <imgui.h>
#include <memory>
#include <string>

using namespace engine;

namespace {

struct Gpu {
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<ImGuiLayer> layer;
    std::string why;
};

Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.renderer = SceneRenderer::create(*made.context, &made.why);
        }
        if (made.renderer) {
            made.layer = ImGuiLayer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

#define REQUIRE_GPU()                                                                              \
    if (!gpu().layer) {                                                                            \
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;                  \
    }

std::array<int, 4> at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A world whose camera clears to blue, scripted input, and a target to draw into.
struct Frame {
    World world;
    Camera* camera = nullptr;
    ScriptedInputSource* script = nullptr;
    std::unique_ptr<Input> input;
    std::unique_ptr<RenderTexture> target;

    Frame() {
        SceneObject& eye = world.createObject("Camera");
        camera = &eye.addComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 1, 1};
        auto source = std::make_unique<ScriptedInputSource>(glm::ivec2{kWidth, kHeight});
        script = source.get();
        input = std::make_unique<Input>(world, std::move(source));
        std::string why;
        target = RenderTexture::create(kWidth, kHeight, 1, &why);
        EXPECT_TRUE(target) << why;
    }

    // One frame: the world steps, the scene renders, `draw` makes its ImGui calls, the layer
    // draws over the scene.
    template <class Draw>
    Image step(Draw&& draw) {
        world.step(1.0f / 60.0f);
        EXPECT_TRUE(gpu().renderer->render(world, *camera, *target));
        gpu().layer->newFrame(input.get(), {kWidth, kHeight}, 1.0f / 60.0f);
        draw();
        EXPECT_TRUE(gpu().layer->render(*target));
        return target->readPixels();
    }
};

// A red, borderless window at ImGui's (x, y) with the size given, holding a button.
bool redWindow(ImVec2 position, ImVec2 size, const char* name = "Red") {
    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(255, 0, 0, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::Begin(name, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoMove);
    ImGui::SetCursorPos(ImVec2(10, 10));
    const bool clicked = ImGui::Button("Go", ImVec2(40, 20));
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    return clicked;
}

TEST(ImGuiLayer, WindowDrawsOverTheSceneWhereImGuiPlacesIt) {
    REQUIRE_GPU();
    Frame frame;
    // The top-left quarter of the picture (ImGui counts y down from the top).
    const Image image = frame.step([] { redWindow({0, 0}, {80, 60}); });
    ASSERT_EQ(image.width, kWidth);
    EXPECT_EQ(at(image, 70, 5), (std::array<int, 4>{255, 0, 0, 255})) << "inside the window";
    EXPECT_EQ(at(image, 70, 100), (std::array<int, 4>{0, 0, 255, 255})) << "below it, the scene";
    EXPECT_EQ(at(image, 150, 5), (std::array<int, 4>{0, 0, 255, 255})) << "right of it";
    // The button's face is ImGui's button colour, not the window's.
    const auto button = at(image, 30, 20);
    EXPECT_NE(button, (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_GT(gpu().layer->lastStatistics().drawCalls, 0);
    EXPECT_GT(gpu().layer->lastStatistics().vertices, 0);
}

TEST(ImGuiLayer, ScriptedClickOnAButtonIsSeenOnceAndThePointerIsClaimed) {
    REQUIRE_GPU();
    Frame frame;
    // ImGui's (30, 20) in the window at (0, 0) is the engine's (30, 120 - 20): origin bottom left.
    frame.script->moveMouse({30.0f, static_cast<float>(kHeight - 20)});
    int clicks = 0;
    auto draw = [&] {
        clicks += redWindow({0, 0}, {80, 60}) ? 1 : 0;
    };
    frame.step(draw); // hover
    frame.script->pressMouse(0);
    frame.step(draw);
    frame.script->releaseMouse(0);
    frame.step(draw);
    frame.step(draw);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(gpu().layer->wantsPointer()) << "over a window";

    frame.script->moveMouse({150.0f, 10.0f}); // bottom right, over the scene only
    frame.step(draw);
    frame.step(draw);
    EXPECT_FALSE(gpu().layer->wantsPointer());
    // Where the window lies, whatever the pointer did before.
    EXPECT_TRUE(gpu().layer->coversPoint({70.0f, kHeight - 5.0f}));
    EXPECT_FALSE(gpu().layer->coversPoint({70.0f, 5.0f}));
}

TEST(ImGuiLayer, RegisteredPanelsDrawEveryFrameUntilRemoved) {
    REQUIRE_GPU();
    struct Panel : ImGuiPanel {
        int frames = 0;
        void drawImGui() override {
            ++frames;
            redWindow({80, 60}, {80, 60}, "Panel");
        }
    } panel;
    Frame frame;
    addImGuiPanel(&panel);
    addImGuiPanel(&panel); // once only
    Image image = frame.step([] {});
    EXPECT_EQ(panel.frames, 1);
    EXPECT_EQ(at(image, 150, 110), (std::array<int, 4>{255, 0, 0, 255})) << "bottom right quarter";
    removeImGuiPanel(&panel);
    image = frame.step([] {});
    EXPECT_EQ(panel.frames, 1);
    EXPECT_EQ(at(image, 150, 110), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST(ImGuiLayer, TypedKeysAndTextReachAFocusedField) {
    REQUIRE_GPU();
    Frame frame;
    char text[32] = "";
    auto draw = [&] {
        ImGui::SetNextWindowPos({0, 0});
        ImGui::Begin("Typing", nullptr, ImGuiWindowFlags_NoSavedSettings);
        if (ImGui::IsWindowAppearing()) {
            ImGui::SetKeyboardFocusHere();
        }
        ImGui::InputText("##field", text, sizeof text);
        ImGui::End();
    };
    frame.step(draw); // asks for the focus
    frame.step(draw); // the field takes it
    frame.script->pressKey(Key::LeftShift);
    frame.script->pressKey(Key::A);
    frame.step(draw);
    frame.script->releaseKey(Key::A);
    frame.script->releaseKey(Key::LeftShift);
    frame.script->pressKey(Key::Digit0);
    frame.step(draw);
    frame.script->releaseKey(Key::Digit0);
    gpu().layer->addText("\xC3\xA4"); // ä from a platform's character stream
    frame.step(draw);
    frame.step(draw);
    EXPECT_STREQ(text, "A0\xC3\xA4");
    EXPECT_TRUE(gpu().layer->wantsKeyboard());
}

} // namespace
