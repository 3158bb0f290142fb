#include "Zelvar/ArticlePrefab/ArticlePrefabLoader.h"

#include "engine/core/Log.h"

namespace Brenvik::Zelvar::ArticlePrefab {

void ArticlePrefabLoader::ClearDownloadCache() {
    ++m_clearCount;
    engine::log::info("[ArticlePrefabLoader] ClearDownloadCache. ");
}

} // namespace Brenvik::Zelvar::ArticlePrefab
