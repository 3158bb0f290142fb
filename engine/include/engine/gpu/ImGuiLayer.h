#pragma once
// Debug panels with Dear ImGui, fed from engine::Input and drawn with the renderer's own
// OpenGL ES 3.0 / WebGL2 code over a finished frame.
//
//     std::string why;
//     auto layer = ImGuiLayer::create(*context, &why);       // shader and font atlas
//     // every frame, after the scene was rendered into `frame` (a RenderTexture):
//     layer->newFrame(&input, {frame->width(), frame->height()}, deltaSeconds);
//     ImGui::Begin("Stats"); ImGui::Text("%d draw calls", n); ImGui::End();   // any ImGui calls
//     layer->render(*frame);     // then every ImGuiPanel, all drawn over the scene
//     window->present(*frame);   // or frame->readPixels() headless
//
// Input: the frame's mouse position (the origin turned to ImGui's top left), buttons, wheel,
// the keys with Ctrl, Shift and Alt, and typed text. The engine's keys carry no characters, so
// letters, digits and the space bar pressed this frame are typed as characters (Shift gives
// capitals); a platform with a character stream hands it to addText() instead and switches that
// off. wantsPointer()/wantsKeyboard() say whether ImGui used the pointer or keys (a text field
// being edited; there is no keyboard navigation between widgets) in the last
// frame, so that the 3D view leaves them alone.
//
// Panels: an ImGuiPanel registered with addImGuiPanel() draws itself in every layer's frame,
// after the calls made between newFrame() and render(); components register in onEnable and
// remove themselves in onDisable. A panel is called with its layer's ImGui context current.
//
// Each layer has its own ImGui context; the ImGui calls of a frame go to the layer whose
// newFrame() came last. Nothing is written to disk (no imgui.ini). Made, used and destroyed on
// the thread of the GPU context, while that context lives.

#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>

struct ImGuiContext;

namespace engine {

class Input;

// Something that draws ImGui windows every frame.
class ImGuiPanel {
public:
    virtual ~ImGuiPanel() = default;
    virtual void drawImGui() = 0;
};

// Registered panels draw in every layer's frames, in the order they were added. Adding one twice
// keeps one entry; removing one that is not there does nothing.
void addImGuiPanel(ImGuiPanel* panel);
void removeImGuiPanel(ImGuiPanel* panel);

struct ImGuiDrawStatistics {
    int drawCalls = 0;
    int vertices = 0;
    int indices = 0;
};

class ImGuiLayer {
public:
    // Compiles the shader in the context's language and uploads ImGui's font atlas; null, with
    // the reason in *error, when the driver refuses either.
    static std::unique_ptr<ImGuiLayer> create(GpuContext& context, std::string* error = nullptr);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Starts a frame of `size` pixels lasting deltaSeconds (at least a tenth of a millisecond is
    // counted), with this frame's input (null: no pointer, no keys). Makes this layer's context
    // current for the ImGui calls that follow.
    void newFrame(const Input* input, glm::ivec2 size, float deltaSeconds);
    // Lets the panels draw, ends the frame and draws it over the target's result, blended, its
    // size stretched to the target's. A frame that was not started is started without input.
    // False (logged) when the GPU failed.
    bool render(RenderTexture& target);

    // Characters typed since the last frame (UTF-8), for platforms with a character stream.
    void addText(std::string_view utf8);
    // Whether letters, digits and space pressed this frame are typed (default on).
    void setTypeFromKeys(bool type) { m_typeFromKeys = type; }
    // What copy and paste use; without it ImGui keeps its own clipboard inside the process.
    void setClipboard(std::function<std::string()> get,
                      std::function<void(const std::string&)> set);

    // ImGui used the pointer (hovered or dragged a window) or the keyboard (a focused text
    // field) in the last frame.
    bool wantsPointer() const;
    bool wantsKeyboard() const;
    // Whether a window drawn in the last frame lies under the position (engine pixels, origin
    // bottom left): where a press that begins now belongs to the panels, even before ImGui has
    // seen the pointer there.
    bool coversPoint(glm::vec2 position) const;

    // Text size scale for high-density screens (1 by default).
    void setScale(float scale);

    ImGuiContext* imguiContext() const;
    const ImGuiDrawStatistics& lastStatistics() const;

    struct State;

private:
    explicit ImGuiLayer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
    bool m_typeFromKeys = true;
};

} // namespace engine
