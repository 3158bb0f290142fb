#include "BUtilities/Logging/DebugLoggingManager.h"

#include "engine/core/Log.h"

namespace Brenvik::BUtilities::Logging {

void DebugLoggingManager::onStart() {
    engine::log::setEnabled(DebugLogEnabled);
}

} // namespace Brenvik::BUtilities::Logging
