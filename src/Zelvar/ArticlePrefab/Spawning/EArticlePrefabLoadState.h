#pragma once
// The load state of one article in the article manager's catalogue.

#include "engine/core/Enum.h"

namespace Brenvik::Zelvar::ArticlePrefab {

enum class EArticlePrefabLoadState : int {
    Unset = 0, // never requested
    Loading = 1,
    Loaded = 2,
    LoadError = 3,
};
ENGINE_REFLECT_ENUM(EArticlePrefabLoadState, Unset, Loading, Loaded, LoadError)

} // namespace Brenvik::Zelvar::ArticlePrefab
