#pragma once
// The configurator scene's regrouping of one article's configurations into bundles
// (ArticleInstanceWrapperCustomized), switched on by UseConfigurationStructure.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/Model/CustomConfigurationStructure.h"
#include "engine/scene/FieldTable.h"

namespace Brenvik::Zelvar {

struct ArticleCustomization {
    ArticlePrefab::EArticle article = ArticlePrefab::EArticle::Unset;
    bool UseConfigurationStructure = false;
    CustomConfigurationStructure ConfigurationStructure;

    static const engine::FieldTable<ArticleCustomization>& fieldTable();
};

} // namespace Brenvik::Zelvar
