#include "app/Headless/ArticleSources.h"

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Brenvik::Zelvar {

namespace {

using ArticlePrefab::EArticlePrefabSource;

EArticlePrefabSource withServer(EArticlePrefabSource limit) {
    return static_cast<EArticlePrefabSource>(static_cast<int>(limit) |
                                             static_cast<int>(EArticlePrefabSource::Online) |
                                             static_cast<int>(EArticlePrefabSource::LocalCache));
}

template <class Loader>
bool point(engine::World& world, const std::string& address) {
    Loader* loader = world.findFirst<Loader>();
    if (!loader) {
        return false;
    }
    loader->SetURI(address);
    loader->SetSourceLimit(withServer(loader->SourceLimit()));
    return true;
}

} // namespace

bool UseArticleServer(engine::World& world, const std::string& serverBase) {
    std::string base = serverBase;
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    const bool configuration =
        point<ArticlePrefab::ArticlePrefabConfigurationLoader>(world, base + "/config");
    const bool custom = point<ArticlePrefab::ArticlePrefabConfigurationCustomLoader>(
        world, base + "/custom/{0}_custom.json");
    const bool packages = point<ArticlePrefab::ArticlePrefabAssetLoader>(world, base + "/packages");
    if (!configuration || !custom || !packages) {
        engine::log::error("[zelvar] The loaded scenes lack an article loader; cannot use the "
                           "article server " +
                           base);
        return false;
    }
    engine::log::info("[zelvar] Articles from " + base);
    return true;
}

bool ClearArticleCaches(engine::World& world) {
    auto* loader = world.findFirst<ArticlePrefab::ArticlePrefabLoader>();
    if (!loader) {
        engine::log::error("[zelvar] No article loader in the loaded scenes; nothing cleared");
        return false;
    }
    return loader->ClearDownloadCache();
}

} // namespace Brenvik::Zelvar
