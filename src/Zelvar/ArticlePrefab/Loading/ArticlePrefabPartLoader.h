#pragma once
// What every loader of an article's parts (the model package, the configuration, the custom
// configuration) is set up with in the scene: the server address, the sources it may use, Basic
// authentication and the time-out of its web requests. Each loader says what it fetches and how.
//
// The credential (_sAuth) is a deployment setting; the loaders send it only in the
// Authorization header and never log it.

#include "BFileIO/URIBuilder.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "engine/core/Component.h"

#include <initializer_list>
#include <string>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabPartLoader : public engine::Component {
public:
    // --- Set in the scene ---
    BFileIO::URIBuilder _uriBuilder;
    EArticlePrefabSource _sourceLimit;
    bool _bRequiresAuth = false;
    // "name:password"; a deployment setting with no built-in value.
    std::string _sAuth;
    // Time-out of each web request in seconds; 0 takes the HTTP client's setting.
    double _fRequestTimeoutSeconds = 10.0;

    // --- Properties ---
    EArticlePrefabSource SourceLimit() const { return _sourceLimit; }
    void SetSourceLimit(EArticlePrefabSource limit) { _sourceLimit = limit; }
    std::string URI() const { return _uriBuilder.URI(); }
    void SetURI(const std::string& uri) { _uriBuilder.Parse(uri); }
    bool RequiresAuth() const { return _bRequiresAuth; }
    const std::string& Auth() const { return _sAuth; }
    bool ContainsSource(EArticlePrefabSource source) const {
        return (static_cast<int>(_sourceLimit) & static_cast<int>(source)) != 0;
    }

protected:
    // The loader's default source limit.
    explicit ArticlePrefabPartLoader(EArticlePrefabSource sourceLimit)
        : _sourceLimit(sourceLimit) {}
    // The sources together, as one limit.
    static constexpr EArticlePrefabSource
    AllOf(std::initializer_list<EArticlePrefabSource> sources) {
        int flags = 0;
        for (const EArticlePrefabSource source : sources) {
            flags |= static_cast<int>(source);
        }
        return static_cast<EArticlePrefabSource>(flags);
    }
};

} // namespace Brenvik::Zelvar::ArticlePrefab
