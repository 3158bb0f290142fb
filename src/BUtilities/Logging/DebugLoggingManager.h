#pragma once
// Switches the application's normal logging on or off for a build: when it starts, the engine log
// delivers lines only if DebugLogEnabled is set. The in-app log's own lines (UILog::Log) are not
// affected; the engine lines it collects stop with the rest.

#include "engine/core/Component.h"

namespace Brenvik::BUtilities::Logging {

class DebugLoggingManager : public engine::Component {
public:
    const char* typeName() const override { return "DebugLoggingManager"; }

    // Set in the scene.
    bool DebugLogEnabled = false;

protected:
    void onStart() override;
};

} // namespace Brenvik::BUtilities::Logging
