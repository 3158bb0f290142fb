#pragma once
// What a requester of the article loader receives: the article, its ArticlePrefab (none when the
// load failed) and the stalest source among its three parts.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefab.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"

#include <functional>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabLoader;

struct ArticlePrefabLoadRequestResult {
    EArticle Article = EArticle::Unset;
    ArticlePrefabPtr ArticlePrefab;
    EArticlePrefabSource Source = EArticlePrefabSource::Unset;
};

using DelegateArticlePrefabLoadRequestResultArgument =
    std::function<void(ArticlePrefabLoader& sender, const ArticlePrefabLoadRequestResult& args)>;

} // namespace Brenvik::Zelvar::ArticlePrefab
