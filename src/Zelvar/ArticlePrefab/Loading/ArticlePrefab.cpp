#include "Zelvar/ArticlePrefab/Loading/ArticlePrefab.h"

#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/ObjectTemplate.h"

namespace Brenvik::Zelvar::ArticlePrefab {

namespace {
engine::SceneObject* rootOf(const std::shared_ptr<engine::ObjectTemplate>& objectTemplate) {
    return objectTemplate ? objectTemplate->root() : nullptr;
}
} // namespace

ArticlePrefab::ArticlePrefab(
    EArticle article, std::shared_ptr<engine::ObjectTemplate> articlePrefabTemplate,
    std::shared_ptr<engine::ObjectTemplate> articlePrefabDataTemplate,
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> articleConfigurationGroup)
    : _article(article), _articlePrefabTemplate(std::move(articlePrefabTemplate)),
      _articlePrefabDataTemplate(std::move(articlePrefabDataTemplate)),
      _goArticlePrefab(rootOf(_articlePrefabTemplate)),
      _goArticlePrefabData(rootOf(_articlePrefabDataTemplate)),
      _articleConfigurationGroup(std::move(articleConfigurationGroup)) {}

ArticlePrefab::ArticlePrefab(
    EArticle article, engine::Ref<engine::SceneObject> articlePrefabObject,
    engine::Ref<engine::SceneObject> articlePrefabDataObject,
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> articleConfigurationGroup)
    : _article(article), _goArticlePrefab(std::move(articlePrefabObject)),
      _goArticlePrefabData(std::move(articlePrefabDataObject)),
      _articleConfigurationGroup(std::move(articleConfigurationGroup)) {}

} // namespace Brenvik::Zelvar::ArticlePrefab
