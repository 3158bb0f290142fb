#include "BUtilities/Logging/ToggleDebugPanel.h"

#include "BUtilities/Logging/UILog.h"
#include "engine/input/Input.h"

namespace Brenvik::BUtilities::Logging {

bool ToggleDebugPanel::Active() const {
    return _goDebugPanel && _goDebugPanel->activeSelf();
}

void ToggleDebugPanel::Active(bool active) {
    if (!_goDebugPanel) {
        return;
    }
    _goDebugPanel->setActive(active);
    if (UILog* log = UILog::Instance()) {
        log->ShowLog(_goDebugPanel->activeSelf());
    }
}

void ToggleDebugPanel::onStart() {
    Active(_bActiveAtStart);
}

void ToggleDebugPanel::onUpdate() {
    const engine::Input* input = engine::Input::current();
    if (!input) {
        return;
    }
    if (input->keyUp(engine::Key::BackQuote)) {
        Toggle();
    }
    const auto& touches = input->touches();
    if (touches.size() == 4) {
        // Touches are ordered by when they began: the fourth is the tapping finger.
        if (touches[3].phase == engine::TouchPhase::Began) {
            ++_iCounterEnable;
            if (_iCounterEnable >= kTapCount) {
                Toggle();
            }
        }
    } else if (touches.size() != 3) {
        _iCounterEnable = 0;
    }
}

} // namespace Brenvik::BUtilities::Logging
