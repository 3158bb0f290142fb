#include "Zelvar/SKU/ArticleSKUInspector.h"

#include "Zelvar/SKU/ArticleSKU.h"

namespace Brenvik::Zelvar {

void ArticleSKUInspector::Apply(ArticleSKU& articleSKU) const {
    articleSKU.SetSKUConfiguration(_sSKUConfiguration);
    articleSKU.ClearOptionSKUs();
    for (const auto& pair : _skusOptions) {
        articleSKU.SetOptionSKU(pair.Key(), pair.Value());
    }
}

} // namespace Brenvik::Zelvar
