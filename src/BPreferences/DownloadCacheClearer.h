#pragma once
// A component that keeps downloads of its own (cached documents, packages) and can delete them.
// The preference manager clears such a component's caches together with the engine's download
// cache on a new build, without knowing what the component loads or where it keeps it.

#include "engine/core/Component.h"

namespace Brenvik::BPreferences {

class DownloadCacheClearer : public engine::Component {
public:
    // Deletes every cached download of the component; true when they are gone.
    virtual bool ClearDownloadCache() = 0;
};

} // namespace Brenvik::BPreferences
