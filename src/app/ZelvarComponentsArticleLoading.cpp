// Registers the component types of the article loaders, manager, spawners and material data.
#include "app/ZelvarComponents.h"
#include "engine/scene/ComponentRegistry.h"

namespace Brenvik::Zelvar {

void RegisterArticleLoadingComponents(engine::ComponentRegistry& registry) {
    (void)registry;
}

} // namespace Brenvik::Zelvar
