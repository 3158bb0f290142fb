#pragma once
// The small builders every screen of the configurator makes its UI from: placed and filling
// elements, texts, the rounded card and pill looks, and pill buttons, in the configurator's one
// palette, so that the bar, the cards and the share buttons look like one product.
//
//     SceneObject& box = UI::Element(world, canvas, "Box", {1, 0}, {1, 0}, {1, 0}, {-16, 16},
//                                    {300, 200});       // anchored bottom right
//     UI::AddCardLook(world, box);                        // shadow and white rounded card
//     SceneObject& label = UI::Fill(world, box, "Label", {12, 12});
//     UI::AddText(label, "Hello", 15, UI::kInk);
//     ui::Button& button = UI::AddPillButton(object, UI::kAccent);
//
// Positions and sizes are canvas units (one unit is one pixel of a 96 dpi screen).

#include "engine/text/Font.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine {
class SceneObject;
class World;
namespace ui {
class Button;
class Image;
class Sprite;
class Text;
} // namespace ui
} // namespace engine

namespace Brenvik::UI {

inline constexpr glm::vec4 kCard{1.0f, 1.0f, 1.0f, 0.97f};
inline constexpr glm::vec4 kInk{0.11f, 0.12f, 0.14f, 1.0f};
inline constexpr glm::vec4 kMuted{0.42f, 0.44f, 0.48f, 1.0f};
inline constexpr glm::vec4 kDivider{0.90f, 0.91f, 0.92f, 1.0f};
inline constexpr glm::vec4 kAccent{0.05f, 0.35f, 0.85f, 1.0f};
inline constexpr glm::vec4 kAccentSoft{0.91f, 0.94f, 0.99f, 1.0f};
inline constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.07f};
inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A child of parent placed by anchors (fractions of the parent), pivot, position and size.
engine::SceneObject& Element(engine::World& world, engine::SceneObject& parent,
                             const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                             glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
// A child filling its parent, `inset` units in from each side.
engine::SceneObject& Fill(engine::World& world, engine::SceneObject& parent,
                          const std::string& name, glm::vec2 inset = {0, 0});
// A child of a layout group with a fixed height.
engine::SceneObject& Row(engine::World& world, engine::SceneObject& parent, const std::string& name,
                         float height);

// A text filling its object, on one line unless wrap is set on it afterwards.
engine::ui::Text& AddText(engine::SceneObject& object, const std::string& text, float size,
                          glm::vec4 colour, bool bold = false,
                          engine::HorizontalAlign align = engine::HorizontalAlign::Left,
                          engine::VerticalAlign vertical = engine::VerticalAlign::Middle);

// The rounded, nine-sliced sprites of cards and pills.
const std::shared_ptr<engine::ui::Sprite>& CardSprite();
const std::shared_ptr<engine::ui::Sprite>& PillSprite();
// The rounded card background on the object itself.
engine::ui::Image& AddCard(engine::SceneObject& object, glm::vec4 colour = kCard);
// A card's look on an element: a faint, slightly larger shadow and the white rounded
// background, as its first children (so that everything else is drawn over them) and out of
// any layout. The background is what presses on the card hit.
engine::ui::Image& AddCardLook(engine::World& world, engine::SceneObject& card,
                               glm::vec4 colour = kCard);
// A pill-shaped button of the given colour, a little darker when pointed at and pressed.
engine::ui::Button& AddPillButton(engine::SceneObject& object, glm::vec4 normal);
// A pill button with a centred label filling it; the label comes back through *label.
engine::ui::Button& AddLabelledButton(engine::World& world, engine::SceneObject& object,
                                      const std::string& text, glm::vec4 background, glm::vec4 ink,
                                      engine::ui::Text** label = nullptr, float size = 15);

} // namespace Brenvik::UI
