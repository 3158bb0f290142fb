#include "Zelvar/Instance/ArticleInstanceConfigurationChangedArgument.h"

#include "Zelvar/Instance/ArticleInstance.h"

ArticleInstanceConfigurationChangedArgument::ArticleInstanceConfigurationChangedArgument(
    ::ArticleInstance* articleInstance,
    std::shared_ptr<::ArticleConfiguration> articleConfiguration)
    : _articleInstance(articleInstance), _articleConfiguration(std::move(articleConfiguration)) {}

const ArticleSKU& ArticleInstanceConfigurationChangedArgument::ArticleSKUCached() const {
    if (!_articleSKUCached) {
        _articleSKUCached = _articleInstance ? _articleInstance->ArticleSKU() : ArticleSKU();
    }
    return *_articleSKUCached;
}
