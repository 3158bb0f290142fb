#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabPartLoader.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Brenvik::Zelvar::ArticlePrefab {

std::string ArticlePrefabPartLoader::ServerOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    return std::string(url.substr(0, url.find_first_of("/?#", hostStart)));
}

bool ArticlePrefabPartLoader::IsServerUnanswering(std::string_view url) const {
    return std::find(_unansweredServers.begin(), _unansweredServers.end(), ServerOf(url)) !=
           _unansweredServers.end();
}

bool ArticlePrefabPartLoader::ShouldAskServer(std::string_view url) const {
    if (!IsServerUnanswering(url)) {
        return true;
    }
    engine::log::info("[" + std::string(typeName()) + "] Not asking " + ServerOf(url) +
                      " again: it did not answer in time; " + std::string(url));
    return false;
}

bool ArticlePrefabPartLoader::NoteUnansweredRequest(std::string_view url, bool timedOut,
                                                    std::string_view cause) {
    if (!timedOut) {
        return false;
    }
    if (IsServerUnanswering(url)) {
        return true;
    }
    _unansweredServers.push_back(ServerOf(url));
    engine::log::warning("[" + std::string(typeName()) + "] " + ServerOf(url) +
                         " did not answer in time (" + std::string(cause) +
                         "); it is not asked again until the next start, the offline sources "
                         "are used instead");
    return true;
}

} // namespace Brenvik::Zelvar::ArticlePrefab
