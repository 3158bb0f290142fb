#include "Zelvar/Instance/ArticleInstanceConfigurationChangedArgument.h"

#include "Zelvar/Instance/ArticleInstance.h"

namespace Brenvik::Zelvar {

ArticleInstanceConfigurationChangedArgument::ArticleInstanceConfigurationChangedArgument(
    Brenvik::Zelvar::ArticleInstance* articleInstance,
    std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration> articleConfiguration)
    : _articleInstance(articleInstance), _articleConfiguration(std::move(articleConfiguration)) {}

const ArticleSKU& ArticleInstanceConfigurationChangedArgument::ArticleSKUCached() const {
    if (!_articleSKUCached) {
        _articleSKUCached = _articleInstance ? _articleInstance->ArticleSKU() : ArticleSKU();
    }
    return *_articleSKUCached;
}

} // namespace Brenvik::Zelvar
