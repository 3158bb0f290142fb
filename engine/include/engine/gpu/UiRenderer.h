#pragma once
// Draws the screen-overlay UI canvases over what a render target holds: batched quads of plain
// colour, sprites (also nine-sliced) and text from the font's signed-distance-field atlas.
//
//     auto ui = engine::UiRenderer::create(*context, &why);   // beside a SceneRenderer
//     sceneRenderer->renderCameras(world, *target);
//     ui->render(world, *target);                             // the UI on top
//     target->presentToScreen();
//
// Every enabled root canvas of the world in screen-overlay mode is settled for the target's
// size (Canvas::settle: scale factor and layout, once per frame) and drawn, lower sorting orders
// first, each canvas in its hierarchy order (ui/DrawList.h). Colours are sRGB with straight
// alpha and are blended in that space, as the designer saw them; text is antialiased from the
// distance field (edge at 128) by its screen-space derivative, so it stays crisp at any scale.
// Sprites and atlases are uploaded on first use and again when their revision changes; a
// sprite's texture goes when the sprite is gone. No allocation per frame once the UI is steady.
// Everything runs on the context's thread.

#include "engine/gpu/GpuContext.h"
#include "engine/gpu/RenderTexture.h"

#include <memory>
#include <string>

namespace engine {

class World;
namespace ui {
class Canvas;
}

struct UiStatistics {
    int canvases = 0;
    int quads = 0;
    int drawCalls = 0;
    int uploads = 0; // textures uploaded during the last render
};

class UiRenderer {
public:
    // Null, with the reason in *error, when the shaders do not build.
    static std::unique_ptr<UiRenderer> create(GpuContext& context, std::string* error = nullptr);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // The canvases of the world over the target (see above); dpi is the screen's density for
    // canvas scalers. False (logged) when the GPU failed.
    bool render(const World& world, RenderTexture& target, float dpi = 96.0f);
    // One canvas, already settled (tests, a canvas drawn on its own).
    bool renderCanvas(const ui::Canvas& canvas, RenderTexture& target);

    const UiStatistics& lastStatistics() const;

    struct State;

private:
    explicit UiRenderer(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace engine
