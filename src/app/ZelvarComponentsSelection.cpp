// Registers the component types of the selection tracker, instance configuration parser, wrappers
// and presets.
#include "app/ZelvarComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace Brenvik::Zelvar {

void RegisterSelectionComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

} // namespace Brenvik::Zelvar
