#include "Zelvar/ArticlePrefab/ArticlePrefab.h"

#include "Zelvar/ArticleConfigurationGroup.h"
#include "engine/core/SceneObject.h"

namespace Brenvik::Zelvar::ArticlePrefab {

ArticlePrefab::ArticlePrefab(EArticle article, engine::Ref<engine::SceneObject> articlePrefabObject,
                             engine::Ref<engine::SceneObject> articlePrefabDataObject,
                             std::shared_ptr<::ArticleConfigurationGroup> articleConfigurationGroup)
    : _article(article), _goArticlePrefab(std::move(articlePrefabObject)),
      _goArticlePrefabData(std::move(articlePrefabDataObject)),
      _articleConfigurationGroup(std::move(articleConfigurationGroup)) {}

} // namespace Brenvik::Zelvar::ArticlePrefab
