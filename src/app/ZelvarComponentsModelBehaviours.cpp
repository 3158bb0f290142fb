// Registers the component types that turn configuration changes into changes of the model:
// option-change behaviours, material application and lights.
#include "app/ZelvarComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace Brenvik::Zelvar {

void RegisterModelBehaviourComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

} // namespace Brenvik::Zelvar
