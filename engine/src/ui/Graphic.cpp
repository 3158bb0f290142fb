// Graphics' colours and fades, sprites and the sprite library.

#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Builds sprites from RGBA bytes, keeps them by name in a shared library, and works out the colour
// a graphic draws with. Fades act on a tint kept apart from the graphic's own color:
// crossFadeColor() sets the start, goal and time, onUpdate() moves the tint, and drawColor()
// combines both with the group alpha.
std::shared_ptr<Sprite> Sprite::fromRgba(std::string name, int width, int height,
                                         std::vector<std::uint8_t> rgba) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = std::move(name);
    const bool fits =
        width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    // A wrong byte count gives an empty 0 by 0 sprite, not null. A 2 by 3 sprite needs 2 * 3 * 4 =
    // 24 bytes.
    sprite->width = fits ? width : 0;
    sprite->height = fits ? height : 0;
    if (fits) {
        sprite->rgba = std::move(rgba);
    }
    return sprite;
}

std::shared_ptr<Sprite> Sprite::solid(std::string name, int width, int height, glm::vec4 colour) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                     std::max(height, 0) * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(
            std::lround(std::clamp(colour[static_cast<int>(i % 4)], 0.0f, 1.0f) * 255.0f));
    }
    return fromRgba(std::move(name), width, height, std::move(pixels));
}

SpriteLibrary& SpriteLibrary::global() {
    static SpriteLibrary library;
    return library;
}

void SpriteLibrary::add(std::shared_ptr<Sprite> sprite) {
    if (sprite) {
        std::string name = sprite->name;
        // Replaces a sprite already stored under this name.
        m_sprites[std::move(name)] = std::move(sprite);
    }
}

std::shared_ptr<Sprite> SpriteLibrary::find(std::string_view name) const {
    const auto found = m_sprites.find(name);
    return found == m_sprites.end() ? nullptr : found->second;
}

std::string SpriteLibrary::names() const {
    std::string out;
    for (const auto& [name, sprite] : m_sprites) {
        out += out.empty() ? "'" : ", '";
        out += name + "'";
    }
    return out.empty() ? "none" : out;
}

RectTransform* Graphic::rectTransform() const {
    return sceneObject().getComponent<RectTransform>();
}

void Graphic::crossFadeColor(glm::vec4 target, float duration, bool ignoreTimeScale,
                             bool useAlpha) {
    if (!useAlpha) {
        target.w = m_tint.w;
    }
    // Starting from the current tint lets a new fade interrupt a running one without a jump.
    m_fadeFrom = m_tint;
    m_fadeTo = target;
    m_fadeUnscaled = ignoreTimeScale;
    m_fadeDuration = std::max(duration, 0.0f);
    m_fadeLeft = m_fadeDuration;
    // With no duration the tint is set at once, and onUpdate() returns before it would divide by
    // zero.
    if (m_fadeDuration <= 0.0f) {
        m_tint = target;
    }
}

void Graphic::onUpdate() {
    if (m_fadeLeft <= 0.0f) {
        return;
    }
    const Time& time = world().time();
    m_fadeLeft -= m_fadeUnscaled ? time.unscaledDeltaTime : time.deltaTime;
    // With 0.2 s left of 0.5 s, t is 1 - 0.4 = 0.6. Overshooting gives exactly 1, so the fade ends
    // on its goal.
    const float t = m_fadeLeft <= 0.0f ? 1.0f : 1.0f - m_fadeLeft / m_fadeDuration;
    m_tint = m_fadeFrom + (m_fadeTo - m_fadeFrom) * t;
    m_fadeLeft = std::max(m_fadeLeft, 0.0f);
}

glm::vec4 Graphic::drawColor() const {
    glm::vec4 out = color * m_tint;
    out.w *= groupStateOf(sceneObject()).alpha;
    return out;
}

} // namespace engine::ui
