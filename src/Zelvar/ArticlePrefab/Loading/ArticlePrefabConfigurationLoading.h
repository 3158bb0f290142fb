#pragma once
// What the configuration loader and the custom configuration loader share: the usability test of
// a configuration text, the web request with optional Basic authentication, cache file addresses
// and the guard on language ids that end up in addresses and file names.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/ArticlePrefab/Format/ArticlePrefabDocumentValidation.h"
#include "engine/net/Http.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar::ArticlePrefab::ConfigurationLoading {

using DocumentValidation = std::optional<DocumentProblem> (*)(std::string_view text);

// The first problem of a document by the kind's validation (ArticlePrefabDocumentValidation.h);
// "$: no text" when there is none. Logs nothing: the step that read the text reports it.
std::optional<DocumentProblem> DocumentProblemOf(const std::optional<std::string>& json,
                                                 DocumentValidation validate);

// The standard Base64 text (with padding) of the bytes.
std::string Base64(std::string_view bytes);

// A GET, or, with authentication, a POST of the form "name" = "value" carrying
// "Authorization: Basic <Base64 of credential>". The credential goes into that header only.
// timeoutSeconds (when above 0) bounds the wait for the connection and for the server's next
// bytes (the stall time); the body limit is the client's document limit.
engine::HttpRequest MakeRequest(std::string url, bool requiresAuth, std::string_view credential,
                                double timeoutSeconds);

// "file://" + the path, with the bytes that would change its meaning in an address
// (blanks, "%", "?", "#", non-ASCII) percent-encoded, so that reading it names the same file.
std::string FileURL(std::string_view path);

// True for ids made of 1 to 16 letters, digits, "-" and "_". Anything else could leave the
// cache folder or change the server address, so callers use the fallback language instead.
bool IsPlainLanguageID(std::string_view languageID);

// The current language of the localisation manager, or "en" without one; an id that is not
// plain is replaced by "en" with a logged warning.
std::string CurrentLanguageID();

// The folder both loaders keep their cached documents in: <persistent>/LocalCache.
std::string LocalCacheFolder();

// Writes a document into the cache folder and logs "<logName> StoreConfigurationToLocalCache:
// Success", or the cause as an error. logName is the loader's "[ClassName]".
void StoreInLocalCache(std::string_view logName, const std::string& path, const std::string& text);

// Removes the cache folder. If it stays, removes at least every article's file that fileFor names
// and logs each failure under logName. True when none of those files is left.
bool ClearLocalCache(std::string_view logName, const std::function<std::string(EArticle)>& fileFor);

} // namespace Brenvik::Zelvar::ArticlePrefab::ConfigurationLoading
