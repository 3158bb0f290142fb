#pragma once
// What the configuration events of an article instance pass to their listeners: the instance and
// the configuration the notification is about. The instance's SKU is taken on the first read of
// ArticleSKUCached and kept, so every later reader of the same argument sees the same value.

#include "Zelvar/SKU/ArticleSKU.h"

#include <memory>
#include <optional>

namespace Brenvik::Zelvar {

class ArticleConfiguration;
class ArticleInstance;

class ArticleInstanceConfigurationChangedArgument {
public:
    ArticleInstanceConfigurationChangedArgument(
        Brenvik::Zelvar::ArticleInstance* articleInstance,
        std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration> articleConfiguration);

    Brenvik::Zelvar::ArticleInstance* ArticleInstance() const { return _articleInstance; }
    const std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration>& ArticleConfiguration() const {
        return _articleConfiguration;
    }
    // The instance's SKU at the first read (an empty SKU without an instance).
    const ArticleSKU& ArticleSKUCached() const;

private:
    Brenvik::Zelvar::ArticleInstance* _articleInstance = nullptr;
    std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration> _articleConfiguration;
    mutable std::optional<ArticleSKU> _articleSKUCached;
};

} // namespace Brenvik::Zelvar
