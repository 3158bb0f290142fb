#pragma once
// The callers waiting for one article's load through the article manager, in the order they
// asked.

#include "Zelvar/ArticlePrefab/Spawning/ArticlePrefabManagerLoadRequestResult.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"

#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabManagerLoadRequest {
public:
    explicit ArticlePrefabManagerLoadRequest(EArticle article) : Article(article) {}

    // Appends each callback that is set.
    void AddListener(DelegateArticlePrefabManagerLoadRequestResultArgument onLoaded,
                     DelegateArticlePrefabManagerLoadRequestResultArgument onError) {
        if (onLoaded) {
            _onLoaded.push_back(std::move(onLoaded));
        }
        if (onError) {
            _onError.push_back(std::move(onError));
        }
    }

    EArticle Article = EArticle::Unset;
    std::vector<DelegateArticlePrefabManagerLoadRequestResultArgument> _onLoaded;
    std::vector<DelegateArticlePrefabManagerLoadRequestResultArgument> _onError;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
