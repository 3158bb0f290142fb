#pragma once
// Registers every component type of the configurator that scene and template files may name.

namespace engine {
class ComponentRegistry;
}

namespace Brenvik::Zelvar {

// Safe to call more than once.
void RegisterZelvarComponents(engine::ComponentRegistry& registry);

// The areas' own registrations, called by RegisterZelvarComponents (one file each).
void RegisterArticleLoadingComponents(engine::ComponentRegistry& registry);
void RegisterSelectionComponents(engine::ComponentRegistry& registry);
void RegisterModelBehaviourComponents(engine::ComponentRegistry& registry);
void RegisterCameraComponents(engine::ComponentRegistry& registry);
void RegisterSharingComponents(engine::ComponentRegistry& registry);
void RegisterScreenshotComponents(engine::ComponentRegistry& registry);
void RegisterRenderingComponents(engine::ComponentRegistry& registry);
void RegisterUIComponents(engine::ComponentRegistry& registry);
void RegisterMainPanelComponents(engine::ComponentRegistry& registry);
void RegisterTableMenuComponents(engine::ComponentRegistry& registry);
void RegisterStartupComponents(engine::ComponentRegistry& registry);

} // namespace Brenvik::Zelvar
