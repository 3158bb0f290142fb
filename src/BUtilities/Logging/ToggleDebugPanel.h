#pragma once
// Shows and hides the debug panel together with the in-app log (UILog.h): releasing the
// back-quote key, or the hidden gesture on a touch screen: hold three fingers down and tap
// repeatedly with a fourth. The kTapCount-th tap toggles, and every further tap while the three
// fingers stay down toggles again; lifting to two fingers (or any count but three or four)
// starts the count afresh.
//
// Active is false when the component starts (_bActiveAtStart true opens it instead, for a
// support build or a page address that asks for the log). Setting it without a panel object does
// nothing; with one it activates or deactivates the panel and shows or hides the in-app log to
// match.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::BUtilities::Logging {

class ToggleDebugPanel : public engine::Component {
public:
    static constexpr int kTapCount = 3;

    bool Active() const;
    void Active(bool active);
    void Toggle() { Active(!Active()); }

    const char* typeName() const override { return "ToggleDebugPanel"; }

    // Set in the scene.
    engine::Ref<engine::SceneObject> _goDebugPanel;
    int _iCounterEnable = 0;
    bool _bActiveAtStart = false;

protected:
    void onStart() override;
    void onUpdate() override;
};

} // namespace Brenvik::BUtilities::Logging
