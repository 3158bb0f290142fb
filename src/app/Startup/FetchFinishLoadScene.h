#pragma once
// Chooses the scene that follows the start scene once the settings are complete: the article
// display when the spawn information names an article and its SKU, otherwise the article
// selection. Bound in the start scene, typically to ZelvarAppSettingsInit's _onInitialized.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>

namespace Brenvik::App {

class FetchFinishLoadScene : public engine::Component {
public:
    const char* typeName() const override { return "FetchFinishLoadScene"; }

    // Activates this object, waits `delay` frames (none when delay <= 0), then asks the scene
    // loader for the next scene; without a scene loader nothing happens.
    void LoadScene(std::int32_t delay);

private:
    engine::Routine<> LoadSceneDelayed(std::int32_t delay);
};

} // namespace Brenvik::App
