#pragma once
// What a UI element shows: graphics (images, texts) with a colour, sprites, and masks.
//
//     auto sprite = engine::ui::Sprite::fromRgba("panel", 32, 32, pixels);
//     sprite->border = {8, 8, 8, 8};                 // nine-slice: corners keep their size
//     engine::ui::SpriteLibrary::global().add(sprite); // scene files name it "panel"
//     auto& image = object.addComponent<engine::ui::Image>();
//     image.sprite = sprite;
//     image.type = engine::ui::ImageType::Sliced;
//     image.color = {1, 0.5f, 0, 1};                 // tints the sprite (sRGB, straight alpha)
//     image.crossFadeColor({1, 1, 1, 0.5f}, 0.1f, true, true); // a fade on top of the colour
//
// The colour drawn is color × the fade tint × the alpha of the canvas groups above. The fade tint
// (what colour transitions set) starts white and moves linearly to its target over the duration,
// in real (unscaled) seconds when ignoreTimeScale is set, so a paused game still fades its menus;
// with useAlpha false the tint's alpha stays as it is.
//
// Raycasts (EventSystem.h) hit only graphics with raycastTarget set, of objects active in the
// hierarchy, inside every RectMask above them and not below a canvas group that blocks no
// raycasts. A sprite is drawn from its pixels (RGBA, sRGB); a graphic without a sprite draws
// its colour.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0; // pixels of the sprite
};

class Sprite : public std::enable_shared_from_this<Sprite> {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width × height × 4, the top row first
    SpriteBorder border;
    float pixelsPerUnit = 100.0f;
    std::uint64_t revision = 1; // bump after changing the pixels so that renderers upload again

    static std::shared_ptr<Sprite> fromRgba(std::string name, int width, int height,
                                            std::vector<std::uint8_t> rgba);
    // A sprite of one colour (what tests and placeholders use).
    static std::shared_ptr<Sprite> solid(std::string name, int width, int height, glm::vec4 colour);
};

// Sprites by name, for scene files ("sprite": "panel"). Names are unique; adding a name again
// replaces the sprite for files read later.
class SpriteLibrary {
public:
    static SpriteLibrary& global();
    void add(std::shared_ptr<Sprite> sprite);
    std::shared_ptr<Sprite> find(std::string_view name) const;
    // The names, sorted, for messages.
    std::string names() const;
    void clear() { m_sprites.clear(); }

private:
    std::map<std::string, std::shared_ptr<Sprite>, std::less<>> m_sprites;
};

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    // Starts a fade of the tint towards target (see above). A duration of 0 sets it at once.
    void crossFadeColor(glm::vec4 target, float duration, bool ignoreTimeScale, bool useAlpha);
    glm::vec4 tint() const { return m_tint; }
    bool isFading() const { return m_fadeLeft > 0.0f; }
    // The colour it is drawn with now.
    glm::vec4 drawColor() const;

    RectTransform* rectTransform() const;

protected:
    void onUpdate() override;

private:
    glm::vec4 m_tint{1.0f};
    glm::vec4 m_fadeFrom{1.0f};
    glm::vec4 m_fadeTo{1.0f};
    float m_fadeDuration = 0.0f;
    float m_fadeLeft = 0.0f;
    bool m_fadeUnscaled = true;
};

enum class ImageType { Simple, Sliced };
ENGINE_REFLECT_ENUM(ImageType, Simple, Sliced)

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    // Drawn in place of sprite while set (sprite swap transitions set it).
    std::shared_ptr<Sprite> overrideSprite;
    ImageType type = ImageType::Simple;
    bool fillCenter = true;

    const Sprite* activeSprite() const {
        return overrideSprite ? overrideSprite.get() : sprite.get();
    }
    const char* typeName() const override { return "Image"; }
};

// Clips the drawing and the raycasts of everything below it to its rectangle (a scroll view's
// viewport).
class RectMask : public Component {
public:
    const char* typeName() const override { return "RectMask2D"; }
};

} // namespace engine::ui
