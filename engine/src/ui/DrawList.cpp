// Canvases turned into clipped, batched quads.

#include "engine/ui/DrawList.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// Clamped first, since a value outside 0..1 would not fit the byte. 0.5 becomes 127.5 and rounds
// to 128.
std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
} // namespace

void DrawList::clear() {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
}

// Appends to what is already there, so several canvases can share a list in the order they are
// built; clear() starts afresh.
void DrawList::build(const Canvas& canvas) {
    if (canvas.renderMode != RenderMode::ScreenSpaceOverlay || !canvas.isActiveAndEnabled()) {
        return;
    }
    addObject(canvas.sceneObject(), nullptr, canvas.scaleFactor());
}

// Depth first: an object's own graphics, then its children in order, so children come later in the
// list than their parent. An inactive object takes its whole subtree with it. A null clip means
// unclipped.
void DrawList::addObject(const SceneObject& object, const Rect* clip, float scale) {
    if (!object.activeInHierarchy() || object.isDestroying()) {
        return;
    }
    const auto* rect = object.getComponent<RectTransform>();
    // Children receive a pointer to this local. That holds because their calls return before this
    // one does.
    Rect ownClip;
    if (rect) {
        Rect screen;
        bool haveScreen = false;
        for (const auto& component : object.components()) {
            const auto* graphic = dynamic_cast<const Graphic*>(component.get());
            if (!graphic || !graphic->enabled()) {
                continue;
            }
            // Computed once, at the first enabled graphic, and reused for the mask below.
            if (!haveScreen) {
                screen = rect->screenRect();
                haveScreen = true;
            }
            if (const auto* image = dynamic_cast<const Image*>(graphic)) {
                addImage(*image, screen, clip);
            } else if (const auto* text = dynamic_cast<const Text*>(graphic)) {
                addText(*text, screen, scale * rect->placement().scale.y, clip);
            }
        }
        // Applied after the object's own graphics, so a mask cuts its children but not the images
        // and texts beside it. Nested masks narrow each other by intersection.
        if (const auto* mask = object.getComponent<RectMask>(); mask && mask->enabled()) {
            ownClip = haveScreen ? screen : rect->screenRect();
            if (clip) {
                ownClip = ownClip.intersect(*clip);
            }
            clip = &ownClip;
        }
    }
    // Also reached without a RectTransform; the children then keep the clip they inherited.
    for (const Transform* child : object.transform().children()) {
        addObject(child->sceneObject(), clip, scale);
    }
}

void DrawList::addImage(const Image& image, const Rect& screen, const Rect* clip) {
    const glm::vec4 colour = image.drawColor();
    if (colour.w <= 0.0f || screen.width <= 0.0f || screen.height <= 0.0f) {
        return;
    }
    const Sprite* sprite = image.activeSprite();
    // Without a usable sprite the image is a plain rectangle in its colour.
    if (!sprite || sprite->width <= 0 || sprite->height <= 0) {
        addQuad(screen, {0, 0, 1, 1}, colour, QuadMode::Colour, nullptr, nullptr, clip);
        return;
    }
    const SpriteBorder& b = sprite->border;
    const bool sliced =
        image.type == ImageType::Sliced && (b.left > 0 || b.right > 0 || b.top > 0 || b.bottom > 0);
    if (!sliced) {
        addQuad(screen, {0, 0, 1, 1}, colour, QuadMode::Sprite, sprite, nullptr, clip);
        return;
    }
    // Border sizes on screen: sprite pixels at the canvas's scale (pixels per unit 100 at 1).
    const Canvas* canvas = image.sceneObject().getComponentInParent<Canvas>();
    // Factor 2 with 100 reference pixels per unit and a sprite of 100 per unit gives 2, so a
    // border of 10 sprite pixels covers 20 on screen.
    const float perPixel =
        (canvas ? canvas->scaleFactor() * canvas->referencePixelsPerUnit : 100.0f) /
        std::max(sprite->pixelsPerUnit, 0.001f);
    float left = b.left * perPixel, right = b.right * perPixel;
    float bottom = b.bottom * perPixel, top = b.top * perPixel;
    // Borders too wide for the rectangle shrink in proportion, or the inner edges would cross: 30
    // and 10 in a width of 20 become 15 and 5, with nothing left between them.
    if (left + right > screen.width && left + right > 0) {
        const float k = screen.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > screen.height && bottom + top > 0) {
        const float k = screen.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float w = static_cast<float>(sprite->width);
    const float h = static_cast<float>(sprite->height);
    const float xs[4] = {screen.x, screen.x + left, screen.x + screen.width - right,
                         screen.x + screen.width};
    const float ys[4] = {screen.y, screen.y + bottom, screen.y + screen.height - top,
                         screen.y + screen.height};
    // Taken from the sprite's own border, not the shrunk one, so a squeezed border still shows its
    // whole strip of the texture. A border of 16 in a width of 64 gives 0, 0.25, 0.75 and 1.
    const float us[4] = {0, b.left / w, 1 - b.right / w, 1};
    // v runs down: the bottom of the rectangle is v 1.
    const float vs[4] = {1, 1 - b.bottom / h, b.top / h, 0};
    // Row 0 is the bottom row, as y runs up. The upper edge of a piece therefore has the smaller
    // v, vs[row + 1].
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !image.fillCenter) {
                continue;
            }
            const Rect part{xs[column], ys[row], xs[column + 1] - xs[column],
                            ys[row + 1] - ys[row]};
            // A side without a border leaves pieces of no width or height.
            if (part.width <= 0 || part.height <= 0) {
                continue;
            }
            addQuad(part, {us[column], vs[row + 1], us[column + 1], vs[row]}, colour,
                    QuadMode::Sprite, sprite, nullptr, clip);
        }
    }
}

void DrawList::addText(const Text& text, const Rect& screen, float scale, const Rect* clip) {
    const glm::vec4 colour = text.drawColor();
    if (colour.w <= 0.0f || text.text().empty()) {
        return;
    }
    const TextLayout* laid = text.layout();
    const Font* font = text.activeFont();
    if (!laid || !font) {
        return;
    }
    const FontAtlas& atlas = font->atlas();
    const float top = screen.y + screen.height;
    for (const GlyphQuad& q : laid->quads) {
        // Glyph positions run down from the rectangle's top, while y here runs up, so the glyph's
        // lower edge y1 gives the quad's y. With top 500, scale 2 and a glyph from 10 to 30, the
        // quad spans 440 to 480.
        const Rect position{screen.x + q.x0 * scale, top - q.y1 * scale, (q.x1 - q.x0) * scale,
                            (q.y1 - q.y0) * scale};
        // The two colours multiply per component, alpha included.
        addQuad(position, {q.u0, q.v0, q.u1, q.v1}, colour * q.colour, QuadMode::Text, nullptr,
                &atlas, clip);
    }
}

// uv holds left, top, right and bottom in x, y, z and w. The sprite and atlas pointers are kept in
// the batch, so both must outlive the use of the list.
void DrawList::addQuad(Rect p, glm::vec4 uv, glm::vec4 colour, QuadMode mode, const Sprite* sprite,
                       const FontAtlas* atlas, const Rect* clip) {
    if (clip) {
        // Clip the rectangle and move the texture coordinates with it.
        const Rect cut = p.intersect(*clip);
        if (cut.width <= 0 || cut.height <= 0) {
            return;
        }
        const float du = uv.z - uv.x;
        const float dv = uv.w - uv.y; // top to bottom
        // Fractions of the uncut quad: a width of 100 cut to 25..75 gives 0.25 and 0.75. The
        // vertical ones are measured from the top, because uv.y belongs to the upper edge.
        const float fx0 = (cut.x - p.x) / p.width;
        const float fx1 = (cut.x + cut.width - p.x) / p.width;
        const float fyTop = (p.y + p.height - (cut.y + cut.height)) / p.height;
        const float fyBottom = (p.y + p.height - cut.y) / p.height;
        uv = {uv.x + du * fx0, uv.y + dv * fyTop, uv.x + du * fx1, uv.y + dv * fyBottom};
        p = cut;
    }
    // A new batch when the sprite changes; text and colour quads fit any batch whose atlas
    // agrees.
    DrawBatch* batch = m_batches.empty() ? nullptr : &m_batches.back();
    // Only the last batch is considered, which keeps the drawing order. A batch holds one sprite
    // and one atlas, and an empty place is filled by the first quad that needs it: a text, a
    // sprite and a text of the same atlas share one batch, but sprites A, B, A take three.
    const bool fits = batch &&
                      (mode != QuadMode::Sprite || !batch->sprite || batch->sprite == sprite) &&
                      (mode != QuadMode::Text || !batch->atlas || batch->atlas == atlas);
    if (!fits) {
        // Starts at the current end of the indices, so each batch covers one unbroken range.
        m_batches.push_back({nullptr, nullptr, static_cast<std::uint32_t>(m_indices.size()), 0});
        batch = &m_batches.back();
    }
    if (mode == QuadMode::Sprite) {
        batch->sprite = sprite;
    } else if (mode == QuadMode::Text) {
        batch->atlas = atlas;
    }
    const std::uint8_t c[4] = {channel(colour.x), channel(colour.y), channel(colour.z),
                               channel(colour.w)};
    // The mode travels with each vertex, which lets colour, sprite and text quads share a batch.
    const float m = static_cast<float>(mode);
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    const float x0 = p.x, y0 = p.y, x1 = p.x + p.width, y1 = p.y + p.height;
    // Corners run bottom left, bottom right, top right, top left; the lower two take the bottom v,
    // uv.w.
    m_vertices.push_back({x0, y0, uv.x, uv.w, {c[0], c[1], c[2], c[3]}, m});
    m_vertices.push_back({x1, y0, uv.z, uv.w, {c[0], c[1], c[2], c[3]}, m});
    m_vertices.push_back({x1, y1, uv.z, uv.y, {c[0], c[1], c[2], c[3]}, m});
    m_vertices.push_back({x0, y1, uv.x, uv.y, {c[0], c[1], c[2], c[3]}, m});
    // Two triangles sharing the diagonal from corner 0 to corner 2. The second quad in the list
    // gets 4, 5, 6 and 4, 6, 7.
    for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        m_indices.push_back(base + i);
    }
    batch->indexCount += 6;
}

} // namespace engine::ui
