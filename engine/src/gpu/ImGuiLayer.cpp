#include "engine/gpu/ImGuiLayer.h"

#include "Gl.h"
#include "GlProgram.h"
#include "RenderTextureParts.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <imgui.h>
#include <imgui_internal.h>
#include <vector>

namespace engine {

namespace {

const char* const kVertexShader = R"(
uniform mat4 uProjection;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// ImGui's colours are display (sRGB-encoded) values, like the result they are blended over.
const char* const kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

std::vector<ImGuiPanel*>& panels() {
    static std::vector<ImGuiPanel*> list;
    return list;
}

GLuint textureOf(ImTextureID id) {
    return static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(id));
}

// Appends the UTF-8 text's code points to ImGui's input queue.
void queueUtf8(ImGuiIO& io, std::string_view text) {
    io.AddInputCharactersUTF8(std::string(text).c_str());
}

} // namespace

void addImGuiPanel(ImGuiPanel* panel) {
    auto& list = panels();
    if (panel && std::find(list.begin(), list.end(), panel) == list.end()) {
        list.push_back(panel);
    }
}

void removeImGuiPanel(ImGuiPanel* panel) {
    auto& list = panels();
    list.erase(std::remove(list.begin(), list.end(), panel), list.end());
}

struct ImGuiLayer::State {
    ImGuiContext* context = nullptr;
    gl::Program program;
    GLint projection = -1;
    GLint texture = -1;
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizeiptr vertexCapacity = 0; // bytes
    GLsizeiptr indexCapacity = 0;
    GLuint fontTexture = 0;
    bool inFrame = false;
    float scale = 1.0f;
    std::function<std::string()> getClipboard;
    std::function<void(const std::string&)> setClipboard;
    std::string clipboardText;        // what getClipboard gave, alive until ImGui asks again
    std::vector<ImGuiPanel*> drawing; // the panels of this frame, reused
    ImGuiDrawStatistics statistics;

    ~State() {
        if (fontTexture) {
            glDeleteTextures(1, &fontTexture);
        }
        if (vertexBuffer) {
            glDeleteBuffers(1, &vertexBuffer);
        }
        if (indexBuffer) {
            glDeleteBuffers(1, &indexBuffer);
        }
        if (vertexArray) {
            glDeleteVertexArrays(1, &vertexArray);
        }
        if (context) {
            ImGui::DestroyContext(context);
        }
    }
};

std::unique_ptr<ImGuiLayer> ImGuiLayer::create(GpuContext& context, std::string* error) {
    IMGUI_CHECKVERSION();
    auto state = std::make_unique<State>();
    std::string why;
    if (!state->program.build(context.shaderVersionLine(), kVertexShader, kFragmentShader, "imgui",
                              &why)) {
        if (error) {
            *error = why;
        }
        return nullptr;
    }
    state->projection = state->program.uniform("uProjection");
    state->texture = state->program.uniform("uTexture");

    ImGuiContext* previous = ImGui::GetCurrentContext();
    state->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(state->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "zelvar-gles3";
    io.BackendPlatformName = "zelvar-input";
    // No keyboard navigation: it would claim every key while a panel has the focus, and the
    // arrows and Escape belong to the application.
    // The engine's own key codes index KeysDown; letters are their capitals.
    io.KeyMap[ImGuiKey_Tab] = static_cast<int>(Key::Tab);
    io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(Key::Left);
    io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(Key::Right);
    io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(Key::Up);
    io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(Key::Down);
    io.KeyMap[ImGuiKey_Delete] = static_cast<int>(Key::Delete);
    io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(Key::Backspace);
    io.KeyMap[ImGuiKey_Space] = static_cast<int>(Key::Space);
    io.KeyMap[ImGuiKey_Enter] = static_cast<int>(Key::Enter);
    io.KeyMap[ImGuiKey_Escape] = static_cast<int>(Key::Escape);
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
    ImGui::StyleColorsDark();

    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->AddFontDefault();
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    glGenTextures(1, &state->fontTexture);
    glBindTexture(GL_TEXTURE_2D, state->fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    io.Fonts->SetTexID(
        reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(state->fontTexture)));
    io.Fonts->ClearTexData(); // the pixels live on the GPU now

    glGenVertexArrays(1, &state->vertexArray);
    glGenBuffers(1, &state->vertexBuffer);
    glGenBuffers(1, &state->indexBuffer);
    glBindVertexArray(state->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, state->vertexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(ImDrawVert, col)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, state->indexBuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    const std::string glError = gl::takeError();
    ImGui::SetCurrentContext(previous ? previous : state->context);
    if (!glError.empty()) {
        if (error) {
            *error = "the GPU refused the font atlas or buffers (" + glError + ")";
        }
        return nullptr;
    }
    return std::unique_ptr<ImGuiLayer>(new ImGuiLayer(std::move(state)));
}

ImGuiLayer::ImGuiLayer(std::unique_ptr<State> state) : m_state(std::move(state)) {}

ImGuiLayer::~ImGuiLayer() {
    if (m_state->inFrame) {
        ImGui::SetCurrentContext(m_state->context);
        ImGui::EndFrame();
    }
}

void ImGuiLayer::newFrame(const Input* input, glm::ivec2 size, float deltaSeconds) {
    State& s = *m_state;
    ImGui::SetCurrentContext(s.context);
    if (s.inFrame) {
        ImGui::EndFrame(); // a frame that was never rendered
    }
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize =
        ImVec2(static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1)));
    io.DeltaTime = std::max(deltaSeconds, 1.0e-4f);
    io.FontGlobalScale = s.scale;
    if (input) {
        const glm::vec2 mouse = input->mousePosition();
        io.MousePos = ImVec2(mouse.x, io.DisplaySize.y - mouse.y);
        for (int button = 0; button < 5; ++button) {
            io.MouseDown[button] = input->mouseButton(button) || input->mouseButtonDown(button);
        }
        const glm::vec2 wheel = input->wheelDelta();
        io.MouseWheel = wheel.y;
        io.MouseWheelH = wheel.x;
        for (int code = 0; code < static_cast<int>(Key::Count); ++code) {
            io.KeysDown[code] = input->key(static_cast<Key>(code));
        }
        io.KeyCtrl = input->key(Key::LeftControl) || input->key(Key::RightControl);
        io.KeyShift = input->key(Key::LeftShift) || input->key(Key::RightShift);
        io.KeyAlt = input->key(Key::LeftAlt) || input->key(Key::RightAlt);
        if (m_typeFromKeys && !io.KeyCtrl && !io.KeyAlt) {
            for (int code = '0'; code <= 'Z'; ++code) {
                const bool letter = code >= 'A';
                if ((code > '9' && !letter) || !input->keyDown(static_cast<Key>(code))) {
                    continue;
                }
                io.AddInputCharacter(
                    static_cast<unsigned>(letter && !io.KeyShift ? code - 'A' + 'a' : code));
            }
            if (input->keyDown(Key::Space)) {
                io.AddInputCharacter(' ');
            }
        }
    } else {
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
        std::fill(std::begin(io.KeysDown), std::end(io.KeysDown), false);
        io.KeyCtrl = io.KeyShift = io.KeyAlt = false;
        io.MouseWheel = io.MouseWheelH = 0.0f;
    }
    ImGui::NewFrame();
    s.inFrame = true;
}

bool ImGuiLayer::render(RenderTexture& target) {
    State& s = *m_state;
    if (!s.inFrame) {
        newFrame(nullptr, {target.width(), target.height()}, 1.0f / 60.0f);
    }
    ImGui::SetCurrentContext(s.context);
    // A panel may add or remove panels while drawing: this frame draws the list as it began.
    s.drawing = panels();
    for (ImGuiPanel* panel : s.drawing) {
        panel->drawImGui();
    }
    ImGui::Render();
    s.inFrame = false;
    s.statistics = {};

    const ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->CmdListsCount == 0) {
        return true;
    }
    const RenderTexture::Parts& parts = target.parts();
    const float scaleX = static_cast<float>(parts.width) / data->DisplaySize.x;
    const float scaleY = static_cast<float>(parts.height) / data->DisplaySize.y;

    glBindFramebuffer(GL_FRAMEBUFFER, parts.outputFramebuffer);
    glViewport(0, 0, parts.width, parts.height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    s.program.use();
    // ImGui's top-left pixels to clip space, y down.
    const float left = data->DisplayPos.x;
    const float right = data->DisplayPos.x + data->DisplaySize.x;
    const float top = data->DisplayPos.y;
    const float bottom = data->DisplayPos.y + data->DisplaySize.y;
    const float projection[16] = {2.0f / (right - left),
                                  0.0f,
                                  0.0f,
                                  0.0f,
                                  0.0f,
                                  2.0f / (top - bottom),
                                  0.0f,
                                  0.0f,
                                  0.0f,
                                  0.0f,
                                  -1.0f,
                                  0.0f,
                                  (right + left) / (left - right),
                                  (top + bottom) / (bottom - top),
                                  0.0f,
                                  1.0f};
    glUniformMatrix4fv(s.projection, 1, GL_FALSE, projection);
    glUniform1i(s.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(s.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, s.vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indexBuffer);
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;

    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        const auto vertexBytes = static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert));
        const auto indexBytes = static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx));
        // The buffers grow to the largest list and are refilled in place after that.
        if (vertexBytes > s.vertexCapacity) {
            s.vertexCapacity = std::max(vertexBytes, s.vertexCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, s.vertexCapacity, nullptr, GL_STREAM_DRAW);
        }
        if (indexBytes > s.indexCapacity) {
            s.indexCapacity = std::max(indexBytes, s.indexCapacity * 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, s.indexCapacity, nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, list->VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, list->IdxBuffer.Data);
        s.statistics.vertices += list->VtxBuffer.Size;
        s.statistics.indices += list->IdxBuffer.Size;

        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& command = list->CmdBuffer[c];
            if (command.UserCallback) {
                if (command.UserCallback != ImDrawCallback_ResetRenderState) {
                    command.UserCallback(list, &command);
                }
                continue;
            }
            const float x0 = (command.ClipRect.x - left) * scaleX;
            const float y0 = (command.ClipRect.y - top) * scaleY;
            const float x1 = (command.ClipRect.z - left) * scaleX;
            const float y1 = (command.ClipRect.w - top) * scaleY;
            if (x1 <= x0 || y1 <= y0 || command.ElemCount == 0) {
                continue;
            }
            // The target's rows count from the bottom.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(parts.height - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, textureOf(command.GetTexID()));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.ElemCount), indexType,
                           reinterpret_cast<const void*>(command.IdxOffset * sizeof(ImDrawIdx)));
            ++s.statistics.drawCalls;
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    const std::string error = gl::takeError();
    if (!error.empty()) {
        log::error("[gpu] Cannot draw the debug panels: " + error);
        return false;
    }
    return true;
}

void ImGuiLayer::addText(std::string_view utf8) {
    ImGui::SetCurrentContext(m_state->context);
    queueUtf8(ImGui::GetIO(), utf8);
}

void ImGuiLayer::setClipboard(std::function<std::string()> get,
                              std::function<void(const std::string&)> set) {
    State& s = *m_state;
    s.getClipboard = std::move(get);
    s.setClipboard = std::move(set);
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    io.ClipboardUserData = &s;
    io.GetClipboardTextFn = [](void* user) -> const char* {
        auto* state = static_cast<State*>(user);
        state->clipboardText = state->getClipboard ? state->getClipboard() : std::string();
        return state->clipboardText.c_str();
    };
    io.SetClipboardTextFn = [](void* user, const char* text) {
        auto* state = static_cast<State*>(user);
        if (state->setClipboard) {
            state->setClipboard(text ? text : "");
        }
    };
}

bool ImGuiLayer::wantsPointer() const {
    ImGui::SetCurrentContext(m_state->context);
    return ImGui::GetIO().WantCaptureMouse;
}

bool ImGuiLayer::coversPoint(glm::vec2 position) const {
    ImGui::SetCurrentContext(m_state->context);
    const ImGuiContext& g = *m_state->context;
    const ImVec2 point(position.x, g.IO.DisplaySize.y - position.y);
    for (const ImGuiWindow* window : g.Windows) {
        // Windows drawn in the last frame; a child lies inside its parent.
        if (window->WasActive && !window->Hidden &&
            !(window->Flags & (ImGuiWindowFlags_ChildWindow | ImGuiWindowFlags_NoInputs)) &&
            window->OuterRectClipped.Contains(point)) {
            return true;
        }
    }
    return false;
}

bool ImGuiLayer::wantsKeyboard() const {
    ImGui::SetCurrentContext(m_state->context);
    return ImGui::GetIO().WantCaptureKeyboard;
}

void ImGuiLayer::setScale(float scale) {
    m_state->scale = std::clamp(scale, 0.25f, 8.0f);
}

ImGuiContext* ImGuiLayer::imguiContext() const {
    return m_state->context;
}

const ImGuiDrawStatistics& ImGuiLayer::lastStatistics() const {
    return m_state->statistics;
}

} // namespace engine
