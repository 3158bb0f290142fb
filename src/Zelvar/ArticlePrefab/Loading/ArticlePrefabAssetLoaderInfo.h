#pragma once
// Where one article's model lives: its package, the names of the model and data templates in
// it, and the templates built into the application (source Reference).

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/TemplateAsset.h"

#include <string>

namespace Brenvik::Zelvar::ArticlePrefab {

struct ArticlePrefabAssetLoaderInfo {
    EArticle _article = EArticle::Unset;
    std::string _sAssetBundleName; // the package file, e.g. "tablearvelund.glb"
    std::string _sAssetName;       // the model template in it
    std::string _sAssetNameData;   // the data template in it
    engine::TemplateAsset _goPrefabLocal;
    engine::TemplateAsset _goPrefabDataLocal;

    static const engine::FieldTable<ArticlePrefabAssetLoaderInfo>& fieldTable();
};

} // namespace Brenvik::Zelvar::ArticlePrefab
