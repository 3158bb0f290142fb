#pragma once
// Where an article's data came from, as flags; a larger value is fresher.

#include "engine/core/Enum.h"

namespace Brenvik::Zelvar::ArticlePrefab {

enum class EArticlePrefabSource : int {
    Unset = 0,
    Reference = 1,       // built into the application
    Local = 2,           // a file shipped with the application
    LocalCache = 4,      // the on-device copy of an earlier download
    ExternalWebData = 8, // handed over by the host page
    Online = 16,         // the web server
};
ENGINE_REFLECT_ENUM(EArticlePrefabSource, Unset, Reference, Local, LocalCache, ExternalWebData,
                    Online)

} // namespace Brenvik::Zelvar::ArticlePrefab
