#pragma once
// Loads articles (model, configuration and custom configuration). For now only the part the
// preference manager relies on: clearing the loader's cached downloads.

#include "engine/core/Component.h"

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabLoader : public engine::Component {
public:
    // Deletes the loader's cached configuration files and packages.
    virtual void ClearDownloadCache();
    // How often the caches were cleared in this process; lets callers see that it happened.
    int ClearCount() const { return m_clearCount; }

    const char* typeName() const override { return "ArticlePrefabLoader"; }

private:
    int m_clearCount = 0;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
