#pragma once
// Registers every component type of the configurator that scene and template files may name.

namespace engine {
class ComponentRegistry;
}

namespace Brenvik::Zelvar {

// Safe to call more than once.
void RegisterZelvarComponents(engine::ComponentRegistry& registry);

} // namespace Brenvik::Zelvar
