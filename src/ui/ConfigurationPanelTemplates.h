#pragma once
// The look of the configurator's option panels, built in code: cards with a headline in a
// vertical column, round colour swatches with a selection ring, list entries with a radio mark
// and a "next" chevron, dimension steppers, and quiet placeholders. Sizes are canvas units
// (reference pixels of the canvas scaler); the column fits a side column of about 360 units on a
// desktop and a bottom sheet of a phone's width.
//
//     PreparePanelColumn(container);                  // a vertical layout the panels fill
//     auto& menu = container.addComponent<UIConfigurationMenu>();
//     menu.parentContent = &container;
//     menu.templates = DefaultPanelTemplates();       // DefaultPanelTemplates(true): web list
//
// Each builder makes its tree under a parent and returns the root. The sprites (disc, rings,
// rounded card, notch) are drawn in code once and shared.

#include "ui/UIConfigurationMenu.h"

#include <glm/vec4.hpp>
#include <memory>

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace Brenvik::UI {

struct SO_MenuColors;

namespace PanelStyle {
inline constexpr glm::vec4 kInk{0.11f, 0.12f, 0.14f, 1.0f};
inline constexpr glm::vec4 kMuted{0.42f, 0.45f, 0.50f, 1.0f};
inline constexpr glm::vec4 kAccent{0.10f, 0.36f, 0.85f, 1.0f};
inline constexpr glm::vec4 kAccentSoft{0.91f, 0.94f, 1.0f, 1.0f};
inline constexpr glm::vec4 kColumn{0.925f, 0.93f, 0.94f, 1.0f}; // behind the cards
inline constexpr float kSwatch = 40.0f;
inline constexpr float kEntryHeight = 44.0f;
inline constexpr float kPlaceholderHeight = 56.0f;
} // namespace PanelStyle

// Colour and list panels in frames, the scaling panel, placeholders; with webLayout the list
// panels are the compact one-value form with arrows.
UIConfigurationTemplates DefaultPanelTemplates(bool webLayout = false);

// The shared depth colours of the cards (white at the top of the path, cooler below).
std::shared_ptr<SO_MenuColors> DefaultMenuColors();

// Gives a container the vertical layout the panels fill (top to bottom, full width).
void PreparePanelColumn(engine::SceneObject& container);

engine::SceneObject& MakePanelFrame(engine::Transform& parent);
engine::SceneObject& MakeColorPanel(engine::Transform& parent);
engine::SceneObject& MakeColorSwatch(engine::Transform& parent);
engine::SceneObject& MakeListPanel(engine::Transform& parent);
engine::SceneObject& MakeListEntry(engine::Transform& parent);
engine::SceneObject& MakeWebListPanel(engine::Transform& parent);
engine::SceneObject& MakeScalingPanel(engine::Transform& parent);
engine::SceneObject& MakeScalingStepper(engine::Transform& parent);
engine::SceneObject& MakePanelPlaceholder(engine::Transform& parent);

} // namespace Brenvik::UI
