#pragma once
// The base of the components that each gather one kind of app setting at start-up
// (ZelvarAppSettingsInit runs them): at once, or by a routine over several frames that the
// start-up waits for.

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Routine.h"

namespace Brenvik::App {

class ZelvarAppSettingsFetch : public engine::Component {
public:
    enum class EFetchMode : int {
        Default = 0, // FetchSettings(), at once
        Routine = 1, // FetchSettingsRoutine(), waited for
    };

    EFetchMode Mode() const { return _mode; }

    virtual void FetchSettings() = 0;
    virtual engine::Routine<> FetchSettingsRoutine() = 0;

    // Set in the scene.
    EFetchMode _mode = EFetchMode::Default;
};

ENGINE_REFLECT_ENUM(ZelvarAppSettingsFetch::EFetchMode, Default, Routine)

} // namespace Brenvik::App
