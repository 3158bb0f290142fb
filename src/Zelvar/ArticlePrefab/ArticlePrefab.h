#pragma once
// One loaded article: which article it is, its model template, the model's companion data
// template and its configuration group. Created by the article loader once every part has
// arrived, never changed afterwards, and handed as the same object to every requester.
//
// The templates are weak engine references: they read as empty once the templates have been
// destroyed (for example when their package is unloaded).

#include "Zelvar/ArticlePrefab/EArticle.h"
#include "engine/core/Object.h"

#include <memory>

class ArticleConfigurationGroup;

namespace engine {
class SceneObject;
}

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefab {
public:
    ArticlePrefab(EArticle article, engine::Ref<engine::SceneObject> articlePrefabObject,
                  engine::Ref<engine::SceneObject> articlePrefabDataObject,
                  std::shared_ptr<::ArticleConfigurationGroup> articleConfigurationGroup);

    EArticle Article() const { return _article; }
    // The template instantiated into the scene; its root carries the ArticleInstance.
    const engine::Ref<engine::SceneObject>& ArticlePrefabObject() const { return _goArticlePrefab; }
    // The model's data object; it may carry the article's material data.
    const engine::Ref<engine::SceneObject>& ArticlePrefabDataObject() const {
        return _goArticlePrefabData;
    }
    const std::shared_ptr<::ArticleConfigurationGroup>& ArticleConfigurationGroup() const {
        return _articleConfigurationGroup;
    }

private:
    EArticle _article = EArticle::Unset;
    engine::Ref<engine::SceneObject> _goArticlePrefab;
    engine::Ref<engine::SceneObject> _goArticlePrefabData;
    std::shared_ptr<::ArticleConfigurationGroup> _articleConfigurationGroup;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
