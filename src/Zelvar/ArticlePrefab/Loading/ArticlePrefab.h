#pragma once
// One loaded article: which article it is, its model template, the model's companion data
// template and its configuration group. Created by the article loader once every part has
// arrived, never changed afterwards, and handed as the same object to every requester.
//
// A prefab made from loaded templates keeps them alive for as long as it exists, so spawning
// works after the package they came from was unloaded. A prefab made from objects that someone
// else owns holds weak references: they read as empty once those objects are destroyed.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "engine/core/Object.h"

#include <memory>

namespace Brenvik::Zelvar {
class ArticleConfigurationGroup;
}

namespace engine {
class ObjectTemplate;
class SceneObject;
} // namespace engine

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefab {
public:
    ArticlePrefab(
        EArticle article, std::shared_ptr<engine::ObjectTemplate> articlePrefabTemplate,
        std::shared_ptr<engine::ObjectTemplate> articlePrefabDataTemplate,
        std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> articleConfigurationGroup);
    ArticlePrefab(
        EArticle article, engine::Ref<engine::SceneObject> articlePrefabObject,
        engine::Ref<engine::SceneObject> articlePrefabDataObject,
        std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> articleConfigurationGroup);

    EArticle Article() const { return _article; }
    // The template root instantiated into the scene; it carries the ArticleInstance.
    const engine::Ref<engine::SceneObject>& ArticlePrefabObject() const { return _goArticlePrefab; }
    // The root of the model's data object; it may carry the article's material data.
    const engine::Ref<engine::SceneObject>& ArticlePrefabDataObject() const {
        return _goArticlePrefabData;
    }
    // The templates the roots belong to; null for a prefab made from objects.
    const std::shared_ptr<engine::ObjectTemplate>& ArticlePrefabTemplate() const {
        return _articlePrefabTemplate;
    }
    const std::shared_ptr<engine::ObjectTemplate>& ArticlePrefabDataTemplate() const {
        return _articlePrefabDataTemplate;
    }
    const std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup>&
    ArticleConfigurationGroup() const {
        return _articleConfigurationGroup;
    }

private:
    EArticle _article = EArticle::Unset;
    std::shared_ptr<engine::ObjectTemplate> _articlePrefabTemplate;
    std::shared_ptr<engine::ObjectTemplate> _articlePrefabDataTemplate;
    engine::Ref<engine::SceneObject> _goArticlePrefab;
    engine::Ref<engine::SceneObject> _goArticlePrefabData;
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> _articleConfigurationGroup;
};

using ArticlePrefabPtr = std::shared_ptr<ArticlePrefab>;

} // namespace Brenvik::Zelvar::ArticlePrefab
