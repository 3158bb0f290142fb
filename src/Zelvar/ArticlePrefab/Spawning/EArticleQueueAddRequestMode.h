#pragma once
// What a spawn request does when a request for the same article is already waiting:
// CancelIfAlreadyInQueue drops the new request's callbacks; None and AlwaysAdd attach them to
// the waiting request.

#include "engine/core/Enum.h"

namespace Brenvik::Zelvar::ArticlePrefab {

enum class EArticleQueueAddRequestMode : int {
    None = 0,
    CancelIfAlreadyInQueue = 1,
    AlwaysAdd = 2,
};
ENGINE_REFLECT_ENUM(EArticleQueueAddRequestMode, None, CancelIfAlreadyInQueue, AlwaysAdd)

} // namespace Brenvik::Zelvar::ArticlePrefab
