#pragma once
// What every loader of an article's parts (the model package, the configuration, the custom
// configuration) is set up with in the scene: the server address, the sources it may use, Basic
// authentication and the time-out of its web requests. Each loader says what it fetches and how.
//
// A server that did not answer one of the loader's requests in time (no connection, a stall, the
// whole request too slow) is not asked again for the rest of the loader's life, which is the
// application's start: the other articles go straight to the offline sources, so a dead or
// dripping server costs one wait, not one per article. That is logged once, as a warning.
//
// The credential (_sAuth) is a deployment setting; the loaders send it only in the
// Authorization header and never log it.

#include "BFileIO/URIBuilder.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "engine/core/Component.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

class ArticlePrefabPartLoader : public engine::Component {
public:
    // --- Set in the scene ---
    BFileIO::URIBuilder _uriBuilder;
    EArticlePrefabSource _sourceLimit;
    bool _bRequiresAuth = false;
    // "name:password"; a deployment setting with no built-in value.
    std::string _sAuth;
    // How long a web request waits, in seconds: for the connection, and for the server's next
    // bytes (a stall); 0 takes the HTTP client's settings. The client's time-out for the whole
    // request still applies.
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

    // "scheme://host:port" of an address: the server the memory above is kept by.
    static std::string ServerOf(std::string_view url);
    // True when the address's server did not answer this loader in time before.
    bool IsServerUnanswering(std::string_view url) const;

protected:
    // The loader's default source limit.
    explicit ArticlePrefabPartLoader(EArticlePrefabSource sourceLimit)
        : _sourceLimit(sourceLimit) {}

    // Remembers the server of a request that did not answer in time, with one warning the first
    // time that quotes cause (which names the address); nothing for other failures. True when it
    // was such a failure.
    bool NoteUnansweredRequest(std::string_view url, bool timedOut, std::string_view cause);
    // Whether Online is worth a request to url; logs (as information) the skip when not.
    bool ShouldAskServer(std::string_view url) const;
    // The sources together, as one limit.
    static constexpr EArticlePrefabSource
    AllOf(std::initializer_list<EArticlePrefabSource> sources) {
        int flags = 0;
        for (const EArticlePrefabSource source : sources) {
            flags |= static_cast<int>(source);
        }
        return static_cast<EArticlePrefabSource>(flags);
    }

private:
    std::vector<std::string> _unansweredServers;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
