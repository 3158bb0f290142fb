#include "app/Headless/CatalogueReport.h"

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <cstdio>
#include <memory>

namespace Brenvik::App {

using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabManager;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnRequestResult;
using Brenvik::Zelvar::ArticlePrefab::EArticle;
using Brenvik::Zelvar::ArticlePrefab::EArticleQueueAddRequestMode;

namespace {

std::string formatLine(const CatalogueReport::Line& line) {
    const std::string name(engine::enumName(line.article));
    if (!line.spawned) {
        return "[Catalogue] " + name + ": not available (source " + line.source + ")";
    }
    char price[32];
    std::snprintf(price, sizeof price, "%.2f", static_cast<double>(line.price));
    return "[Catalogue] " + name + ": source " + line.source + ", SKU " + line.sku + ", price " +
           price;
}

} // namespace

void CatalogueReport::onStart() {
    startRoutine(Run());
}

engine::Routine<> CatalogueReport::Run() {
    if (!world().findFirst<ArticlePrefabManager>()) {
        engine::log::error("[Catalogue] No article manager in the loaded scenes");
        Finish();
        co_return;
    }
    // Only trivial locals live across the wait: the state of each spawn is in _pending.
    const auto& entries = engine::enumEntries<EArticle>();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].value == EArticle::Unset) {
            continue;
        }
        if (!StartSpawn(entries[i].value)) {
            break;
        }
        co_await engine::waitUntil([this] { return _pending->done; });
        ReportPending();
    }
    Finish();
}

bool CatalogueReport::StartSpawn(EArticle article) {
    ArticlePrefabManager* manager = world().findFirst<ArticlePrefabManager>();
    if (!manager) {
        engine::log::error("[Catalogue] The article manager is gone");
        return false;
    }
    // Each spawn writes into its own record, so a late answer cannot touch the next one.
    auto pending = std::make_shared<Pending>();
    pending->line.article = article;
    _pending = pending;
    engine::Ref<ArticlePrefabManager> managerRef(manager);
    manager->SpawnArticleAsync(
        article,
        [this, pending, managerRef](ArticlePrefabManager&,
                                    const ArticlePrefabSpawnRequestResult& r) {
            if (engine::SceneObject* object = r.ObjectInstance.get()) {
                if (auto* instance = object->getComponent<Zelvar::ArticleInstance>()) {
                    pending->line.spawned = true;
                    pending->line.sku = instance->ArticleSKU().SKU();
                    pending->line.price = instance->Price();
                }
                world().destroy(*object);
            }
            if (ArticlePrefabManager* m = managerRef.get()) {
                if (auto item = m->GetArticlePrefabCatalogItem(r.Article)) {
                    pending->line.source = std::string(engine::enumName(item->Source()));
                }
            }
            pending->done = true;
        },
        [pending, managerRef](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& r) {
            if (ArticlePrefabManager* m = managerRef.get()) {
                pending->line.source =
                    std::string(engine::enumName(m->GetArticleAvailableSource(r.Article)));
            }
            pending->done = true;
        },
        EArticleQueueAddRequestMode::AlwaysAdd);
    return true;
}

void CatalogueReport::ReportPending() {
    // On standard output as well: it is the result of the run, whatever the log shows.
    const std::string text = formatLine(_pending->line);
    engine::log::info(text);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    _lines.push_back(_pending->line);
}

void CatalogueReport::Finish() {
    std::size_t spawned = 0;
    for (const Line& line : _lines) {
        spawned += line.spawned ? 1 : 0;
    }
    const std::string summary = "[Catalogue] " + std::to_string(spawned) + " of " +
                                std::to_string(_lines.size()) + " articles spawned";
    engine::log::info(summary);
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
    _finished = true;
    if (onFinished) {
        onFinished(_lines);
    }
}

} // namespace Brenvik::App
