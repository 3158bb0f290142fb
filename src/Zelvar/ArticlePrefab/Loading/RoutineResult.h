#pragma once
// The outcome of a routine, for the routine that waits for it.

namespace Brenvik::Zelvar::ArticlePrefab {

struct RoutineResult {
    bool Succeeded = false;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
