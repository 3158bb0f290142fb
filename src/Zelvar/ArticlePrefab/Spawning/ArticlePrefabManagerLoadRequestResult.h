#pragma once
// What a requester of the article manager receives: the article and its ArticlePrefab (none when
// the load failed).

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefab.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"

#include <functional>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabManager;

struct ArticlePrefabManagerLoadRequestResult {
    EArticle Article = EArticle::Unset;
    ArticlePrefabPtr ArticlePrefab;
};

using DelegateArticlePrefabManagerLoadRequestResultArgument = std::function<void(
    ArticlePrefabManager& sender, const ArticlePrefabManagerLoadRequestResult& args)>;

} // namespace Brenvik::Zelvar::ArticlePrefab
