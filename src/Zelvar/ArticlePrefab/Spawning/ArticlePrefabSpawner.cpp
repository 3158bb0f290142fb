#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabSpawner.h"

#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManager.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/Random.h"

#include <string>

namespace Brenvik::Zelvar::ArticlePrefab {

namespace {

std::string ArticleName(EArticle article) {
    return std::string(engine::enumName(article));
}

// "[<frame>] <what><text> ChangeInProgress: <flag>"; the listeners capture nothing, so they stay
// harmless when the spawner goes before the instance.
void LogLine(const ArticleInstance* instance, const char* what, const std::string& text) {
    const long long frame = instance ? instance->world().time().frameCount : 0;
    const bool inProgress = instance && instance->ChangeInProgress();
    engine::log::info("[" + std::to_string(frame) + what + text +
                      " ChangeInProgress: " + (inProgress ? "True" : "False"));
}

std::string ConfigurationText(const ArticleInstanceConfigurationChangedArgument& args) {
    const auto& configuration = args.ArticleConfiguration();
    return configuration ? configuration->SKUConfiguration().value_or("") : "";
}

std::string OptionText(const ArticleInstance::OptionChangedArgument& args) {
    const ArticleInstanceOption* option = args.ArticleInstanceOption();
    const auto current = args.ArticleConfigurationOption();
    return (option ? option->ID() : std::string()) + "." + (current ? current->ToString() : "") +
           " available: " + (option && option->Available() ? "True" : "False");
}

void WatchInstance(ArticleInstance& instance) {
    instance._onConfigurationChanged.addListener(
        [](const ArticleInstanceConfigurationChangedArgument& args) {
            LogLine(args.ArticleInstance(), "] Configuration changed: ", ConfigurationText(args));
        });
    instance._onConfigurationChangedPost.addListener(
        [](const ArticleInstanceConfigurationChangedArgument& args) {
            LogLine(args.ArticleInstance(),
                    "] Configuration changed post: ", ConfigurationText(args));
        });
    for (const auto& option : instance.ArticleInstanceOptions()) {
        option->OnSKUChanged().addListener([](const ArticleInstance::OptionChangedArgument& args) {
            LogLine(args.ArticleInstance(), "] Option changed: ", OptionText(args));
        });
        option->OnAvailableOptionsChanged().addListener(
            [](const ArticleInstance::OptionChangedArgument& args) {
                LogLine(args.ArticleInstance(),
                        "] Option available options changed: ", OptionText(args));
            });
    }
}

} // namespace

void ArticlePrefabSpawner::SpawnArticle(EArticle article) {
    ArticlePrefabManager* manager = _articlePrefabManager.get();
    if (!manager) {
        engine::log::error("[ArticlePrefabSpawner] No _articlePrefabManager set: " +
                               ArticleName(article) + " cannot be spawned",
                           this);
        return;
    }
    const engine::Ref<ArticlePrefabSpawner> self(this);
    manager->SpawnArticleAsync(
        article,
        [self](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
            if (ArticlePrefabSpawner* spawner = self.get()) {
                spawner->HandleArticleSpawnedSuccess(result);
            }
        },
        [self](ArticlePrefabManager&, const ArticlePrefabSpawnRequestResult& result) {
            if (ArticlePrefabSpawner* spawner = self.get()) {
                spawner->HandleArticleSpawnedError(result);
            }
        },
        EArticleQueueAddRequestMode::AlwaysAdd);
}

void ArticlePrefabSpawner::SpawnArticleRandom() {
    const auto& articles = engine::enumEntries<EArticle>();
    SpawnArticle(articles[engine::random::integer(0, static_cast<int>(articles.size()))].value);
}

void ArticlePrefabSpawner::HandleArticleSpawnedSuccess(
    const ArticlePrefabSpawnRequestResult& result) {
    engine::SceneObject* object = result.ObjectInstance.get();
    engine::log::info("[ArticlePrefabSpawner] HandleArticleSpawnedSuccess: " +
                          ArticleName(result.Article) + " | " + (object ? object->name() : ""),
                      this);
    if (!object) {
        return;
    }
    object->transform().setPosition({engine::random::real(-0.1f, 0.1f),
                                     engine::random::real(-0.1f, 0.1f),
                                     engine::random::real(-0.1f, 0.1f)});
    ArticleInstance* instance = object->getComponent<ArticleInstance>();
    _articleInstance = instance;
    if (instance) {
        WatchInstance(*instance);
    }
}

void ArticlePrefabSpawner::HandleArticleSpawnedError(
    const ArticlePrefabSpawnRequestResult& result) {
    engine::log::info(
        "[ArticlePrefabSpawner] HandleArticleSpawnedError: " + ArticleName(result.Article) + " | ",
        this);
}

void ArticlePrefabSpawner::ClearCache() {
    const bool cleaned = engine::downloadcache::clear();
    engine::log::info(std::string("Cleaned cache: ") + (cleaned ? "True" : "False"), this);
}

void ArticlePrefabSpawner::PrintAvailableSource() {
    ArticlePrefabManager* manager = _articlePrefabManager.get();
    if (!manager) {
        engine::log::error("[ArticlePrefabSpawner] No _articlePrefabManager set", this);
        return;
    }
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        const EArticlePrefabSource source = manager->GetArticleAvailableSource(entry.value);
        const std::string_view name = engine::enumName(source);
        engine::log::info(
            "Article: " + std::string(entry.name) + " source: " +
                (name.empty() ? std::to_string(static_cast<int>(source)) : std::string(name)),
            this);
    }
}

} // namespace Brenvik::Zelvar::ArticlePrefab
