#include "app/Headless/HeadlessRun.h"

#include "app/Headless/ArticleSources.h"
#include "app/Headless/CatalogueReport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"

#include <memory>

namespace Brenvik::App {

void HeadlessRun::onStart() {
    startRoutine(Run());
}

engine::Routine<> HeadlessRun::Run() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) {
        engine::log::error("[zelvar] No scene manager; cannot load the scene '" + catalogueScene +
                           "'");
        Finish(false);
        co_return;
    }
    auto load = scenes->loadSceneAsync(catalogueScene, engine::LoadSceneMode::Additive);
    co_await engine::waitFor(load);
    if (!load->succeeded()) {
        engine::log::error("[zelvar] Cannot load the scene '" + catalogueScene +
                           "': " + load->error());
        Finish(false);
        co_return;
    }
    _ok = true;
    if (clearCaches) {
        _ok = Brenvik::Zelvar::ClearArticleCaches(world()) && _ok;
    }
    if (!articleServer.empty()) {
        _ok = Brenvik::Zelvar::UseArticleServer(world(), articleServer) && _ok;
    }
    auto& report = world()
                       .createObject("CatalogueReport", &world().persistentScene())
                       .addComponent<CatalogueReport>();
    // A weak reference: the report may outlive this component when the world shuts down.
    engine::Ref<HeadlessRun> self(this);
    report.onFinished = [self](const std::vector<CatalogueReport::Line>& lines) {
        HeadlessRun* run = self.get();
        if (!run) {
            return;
        }
        run->_allSpawned = !lines.empty();
        for (const auto& line : lines) {
            run->_allSpawned = run->_allSpawned && line.spawned;
        }
        run->_reported = true;
    };
    co_await engine::waitUntil([this] { return _reported; });
    Finish(_ok && _allSpawned);
}

void HeadlessRun::Finish(bool ok) {
    if (onFinished) {
        onFinished(ok);
    }
}

} // namespace Brenvik::App
