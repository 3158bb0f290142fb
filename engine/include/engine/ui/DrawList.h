#pragma once
// What a canvas draws, as plain geometry: quads in screen pixels with colours and texture
// coordinates, grouped into batches by texture. The UI renderer (engine/gpu/UiRenderer.h) uploads
// and draws it; tests read it directly.
//
//     engine::ui::DrawList list;
//     list.build(canvas);            // after canvas.update(...)
//     for (const engine::ui::DrawBatch& b : list.batches()) { ... b.sprite, b.atlas ... }
//
// Order: the canvas's tree depth first, parents before children, siblings in order, so later
// elements are drawn on top. Quads are clipped on the CPU to the RectMasks above them, so one
// batch needs no scissor. A batch changes only when a sprite changes: text (from the font atlas)
// and plain colour quads join whatever batch is open. Sliced images draw nine quads whose corners
// keep the sprite border's size (shrunk evenly when the rectangle is smaller than the borders).
// Lists keep their storage between builds: a steady UI allocates nothing per frame.

#include "engine/text/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <vector>

namespace engine::ui {

enum class QuadMode : std::uint8_t { Colour = 0, Sprite = 1, Text = 2 };

struct DrawVertex {
    float x, y;           // screen pixels, origin bottom left
    float u, v;           // texture coordinates, v down (the top row of pixels is v 0)
    std::uint8_t rgba[4]; // sRGB, straight alpha
    float mode;           // QuadMode as a number, for the shader
};

struct DrawBatch {
    const Sprite* sprite = nullptr;   // the sprite texture of Sprite quads, or null
    const FontAtlas* atlas = nullptr; // the atlas of Text quads, or null
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList {
public:
    void clear();
    // Appends a canvas's graphics (a screen-overlay canvas; others are skipped).
    void build(const Canvas& canvas);

    const std::vector<DrawVertex>& vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }
    const std::vector<DrawBatch>& batches() const { return m_batches; }
    std::size_t quadCount() const { return m_indices.size() / 6; }

    // One quad, clipped; exposed for widgets that draw themselves and for tests.
    void addQuad(Rect position, glm::vec4 uv /* u0, v0 (top), u1, v1 (bottom) */, glm::vec4 colour,
                 QuadMode mode, const Sprite* sprite, const FontAtlas* atlas, const Rect* clip);

private:
    void addObject(const SceneObject& object, const Rect* clip, float scale);
    void addImage(const Image& image, const Rect& screen, const Rect* clip);
    void addText(const class Text& text, const Rect& screen, float scale, const Rect* clip);

    std::vector<DrawVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<DrawBatch> m_batches;
};

} // namespace engine::ui
