#pragma once
// Fills the app settings once when the start scene starts: first every fetch component in
// Default mode, then, one after another over several frames, every one in Routine mode; then it
// raises _onInitialized, with which the start scene goes on.

#include "app/Startup/ZelvarAppSettingsFetch.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/BoundEvent.h"

#include <vector>

namespace Brenvik::App {

class ZelvarAppSettingsInit : public engine::Component {
public:
    const char* typeName() const override { return "ZelvarAppSettingsInit"; }

    // Set in the scene; empty entries are skipped.
    std::vector<engine::Ref<ZelvarAppSettingsFetch>> _items;
    engine::BoundEvent<> _onInitialized;

protected:
    void onStart() override;

private:
    engine::Routine<> FetchRoutines();
};

} // namespace Brenvik::App
