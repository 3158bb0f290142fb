#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

namespace Brenvik::Zelvar::ArticlePrefab::ConfigurationLoading {

std::optional<DocumentProblem> DocumentProblemOf(const std::optional<std::string>& json,
                                                 DocumentValidation validate) {
    if (!json) {
        return DocumentProblem{"$", "no text"};
    }
    return validate(*json);
}

std::string Base64(std::string_view bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += alphabet[(v >> 6) & 63];
        text += alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        text += alphabet[(v >> 18) & 63];
        text += alphabet[(v >> 12) & 63];
        text += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

engine::HttpRequest MakeRequest(std::string url, bool requiresAuth, std::string_view credential,
                                double timeoutSeconds) {
    engine::HttpRequest request;
    if (requiresAuth) {
        if (credential.empty()) {
            // Sent anyway, so the server's refusal names the problem; the setting is what to fix.
            engine::log::warning("[ArticlePrefab] Authentication is required but no credential "
                                 "is set.");
        }
        request = engine::HttpRequest::post(std::move(url), {{"name", "value"}},
                                            {{"Authorization", "Basic " + Base64(credential)}});
    } else {
        request = engine::HttpRequest::get(std::move(url));
    }
    if (timeoutSeconds > 0.0) {
        request.connectTimeoutSeconds = timeoutSeconds;
        request.stallSeconds = timeoutSeconds;
    }
    return request;
}

std::string FileURL(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '%' || c == '?' || c == '#') {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 15];
        } else {
            url += c;
        }
    }
    return url;
}

bool IsPlainLanguageID(std::string_view languageID) {
    if (languageID.empty() || languageID.size() > 16) {
        return false;
    }
    for (const char c : languageID) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!plain) {
            return false;
        }
    }
    return true;
}

std::string CurrentLanguageID() {
    using BUtilities::Localisation::LocalisationManager;
    LocalisationManager* manager = LocalisationManager::Instance();
    if (!manager) {
        return LocalisationManager::FallbackLanguageID;
    }
    std::string id = manager->LanguageIDCurrentDirect();
    if (!IsPlainLanguageID(id)) {
        engine::log::warning("[ArticlePrefab] Language id '" + id +
                             "' is not a plain id; using \"" +
                             LocalisationManager::FallbackLanguageID + "\".");
        return LocalisationManager::FallbackLanguageID;
    }
    return id;
}

std::string LocalCacheFolder() {
    return engine::folders::persistent() + "/LocalCache";
}

void StoreInLocalCache(std::string_view logName, const std::string& path, const std::string& text) {
    engine::FileStatus status = engine::files::createDirectories(LocalCacheFolder());
    if (status) {
        status = engine::files::writeText(path, text);
    }
    if (status) {
        engine::log::info(std::string(logName) + " StoreConfigurationToLocalCache: Success");
    } else {
        engine::log::error(std::string(logName) +
                           " StoreConfigurationToLocalCache: Exception: " + status.error);
    }
}

bool ClearLocalCache(std::string_view logName,
                     const std::function<std::string(EArticle)>& fileFor) {
    const std::string directory = LocalCacheFolder();
    if (!engine::files::exists(directory)) {
        return true;
    }
    const engine::FileStatus removed = engine::files::removeRecursively(directory);
    if (!engine::files::exists(directory)) {
        return true;
    }
    engine::log::error(std::string(logName) + " ClearDownloadCache: " + removed.error);
    bool allGone = true;
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        const std::string file = fileFor(entry.value);
        if (engine::files::exists(file)) {
            const engine::FileStatus status = engine::files::removeRecursively(file);
            if (!status) {
                engine::log::error(std::string(logName) + " ClearDownloadCache: " + status.error);
                allGone = false;
            }
        }
    }
    return allGone;
}

} // namespace Brenvik::Zelvar::ArticlePrefab::ConfigurationLoading
