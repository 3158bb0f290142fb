#pragma once
// The loader of an article's configuration documents, one kind of document per loader type:
// ArticlePrefabConfigurationLoader (a configuration per language) and
// ArticlePrefabConfigurationCustomLoader (one custom configuration for all languages) are this
// template over their Documents. It tries the sources of its source limit from the freshest to
// the built-in one:
//
//     Online           Documents::WebAddress(URI, record)
//     ExternalWebData  the text the host page handed to ArticlePrefabSpawnInfo; a step only where
//                      Documents::LoadsExternalWebData, else the source is only reported available
//     LocalCache       <persistent>/LocalCache/<Documents::CacheFileName(article, language)>
//     Reference        the built-in text resource Documents::BuiltInResource names
//
// A text counts only when it is usable: it passes the kind's validation (Documents::Validate, the
// record's HasJSON), which names the first problem with its JSON path. A download is checked
// before it is used or cached; one that fails is reported once as a warning with its address and
// that problem, and the step counts as a failed web request, so the earlier cache entry or the
// built-in text takes over. A usable web result is written to the cache; the built-in text never
// is. A failed web request is logged at Documents::WebFailureLevel; where
// Documents::WebFailureFallsBack the built-in text is tried after the cache even when Reference
// is not in the limit. A server that did not answer in time is not asked again by this loader
// (ArticlePrefabPartLoader), which counts as a failed web request too. Exactly one of onLoaded and
// onError is called per load, from a routine that waits over frames and never holds up the frame
// loop.
//
// Documents also names the loader type (the callbacks' sender), the record type (Data), the
// scene's info entry (Info: _article, _sJSONURL and the built-in text), the class name the log
// lines start with, whether the documents are per language (PerLanguage: the record carries the
// LanguageID the load was started for) and whether web requests leave a debug trace
// (TracesWebRequests; the answer only as an excerpt). The template is instantiated for those two
// kinds only, in its .cpp. Server address, source limit, authentication and time-out:
// ArticlePrefabPartLoader.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabPartLoader.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

template <class Documents>
class ArticlePrefabConfigurationDocumentLoader : public ArticlePrefabPartLoader {
public:
    using Loader = typename Documents::Loader;
    using Data = typename Documents::Data;
    using Info = typename Documents::Info;
    using DataPtr = std::shared_ptr<Data>;
    using DelegateArticlePrefabConfigurationDataLoaderDataArgument =
        std::function<void(Loader& sender, const DataPtr& args)>;

    const char* typeName() const override { return Documents::ClassName; }

    ArticlePrefabConfigurationDocumentLoader()
        : ArticlePrefabPartLoader(
              AllOf({EArticlePrefabSource::Online, EArticlePrefabSource::LocalCache,
                     EArticlePrefabSource::Reference})) {}

    // --- Set in the scene ---
    // The first entry of an article counts.
    std::vector<Info> _articlePrefabConfigurationLoaderInfoItems;

    // --- Operations ---
    // Starts one load and returns at once. An article without an info entry gets onError at
    // once and nothing is fetched.
    void
    LoadConfiguartionDataAsync(EArticle article,
                               DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
                               DelegateArticlePrefabConfigurationDataLoaderDataArgument onError);
    // The load itself, for callers that run it inside their own routine.
    engine::Routine<>
    LoadConfiguratioData(DataPtr data,
                         DelegateArticlePrefabConfigurationDataLoaderDataArgument onLoaded,
                         DelegateArticlePrefabConfigurationDataLoaderDataArgument onError);

    // Writes the record's JSON to its cache file; a failure is logged and changes nothing else.
    void StoreConfigurationToLocalCache(const Data& data) const;
    // Deletes the cache folder (shared by both kinds). False, with a logged cause, when this
    // kind's cache files (of the current language) remain.
    bool ClearDownloadCache();

    static std::string GetLocalCacheConfigurationDirectoryPath();
    // The cache file of the record, as a file address.
    static std::string GetLocalCacheConfigurationFilePathURL(const Data& data);

    bool GetArticleConfigurationInfo(EArticle article, std::string& jsonURL) const;
    void PrintURI() const;

protected:
    const Info* FindInfo(EArticle article) const;
    // The cache file of the article in the language (ignored for documents of all languages).
    static std::string CacheFilePath(EArticle article, const std::string& languageId);
    // The built-in text of the article in the language; none without such a resource.
    std::optional<std::string> BuiltInText(EArticle article, const std::string& languageId) const;
    // The best source available without network access; never Online. The cache file looked for
    // is the current language's, the built-in text the given language's.
    EArticlePrefabSource AvailableSource(EArticle article, const std::string& languageId) const;

private:
    // The language the record's documents are in; empty for documents of all languages.
    static std::string LanguageOf(const Data& data);
    static std::string CurrentLanguage();

    // True when the request failed or the server does not have the article.
    engine::Routine<bool> LoadConfiguratioDataFromWeb(DataPtr data);
    void LoaConfigurationFromExternalWebData(Data& data) const;
    engine::Routine<> LoaConfigurationFromLocalCache(DataPtr data);
    void LoadConfiguratioDataFromReference(Data& data) const;
};

} // namespace Brenvik::Zelvar::ArticlePrefab
