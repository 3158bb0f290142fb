#pragma once
// One running article load of the article loader: everyone waiting for it, in the order they
// asked, and the collector of its parts.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoadRequestData.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoadRequestResult.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"

#include <memory>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabLoadRequest {
public:
    ArticlePrefabLoadRequest(
        std::shared_ptr<Brenvik::Zelvar::ArticlePrefab::ArticlePrefabLoadRequestData> data,
        DelegateArticlePrefabLoadRequestResultArgument onLoaded,
        DelegateArticlePrefabLoadRequestResultArgument onError)
        : Article(data->Article), ArticlePrefabLoadRequestData(std::move(data)) {
        AddListener(std::move(onLoaded), std::move(onError));
    }

    // Appends each callback that is set.
    void AddListener(DelegateArticlePrefabLoadRequestResultArgument onLoaded,
                     DelegateArticlePrefabLoadRequestResultArgument onError) {
        if (onLoaded) {
            _onLoaded.push_back(std::move(onLoaded));
        }
        if (onError) {
            _onError.push_back(std::move(onError));
        }
    }

    EArticle Article = EArticle::Unset;
    std::vector<DelegateArticlePrefabLoadRequestResultArgument> _onLoaded;
    std::vector<DelegateArticlePrefabLoadRequestResultArgument> _onError;
    std::shared_ptr<Brenvik::Zelvar::ArticlePrefab::ArticlePrefabLoadRequestData>
        ArticlePrefabLoadRequestData;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
