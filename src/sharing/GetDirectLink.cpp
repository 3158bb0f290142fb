#include "sharing/GetDirectLink.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/OpenUrl.h"
#include "sharing/URLFunctions.h"

namespace Brenvik::Sharing {

std::string BuildDirectLink(const Zelvar::ArticleInstance& articleInstance,
                            const std::string& urlBase) {
    const std::optional<std::string> query = URLFunctions::LongQuery(articleInstance);
    return query ? URLFunctions::ShortenURL(*query, urlBase) : std::string();
}

namespace {

Zelvar::ArticleInstance* Selected(const engine::Ref<AR::GetSceneObject>& selection) {
    return selection ? selection->ArticleInstanceSelected() : nullptr;
}

} // namespace

void GetDirectLink::GetCurrentConfigAsLink() {
    if (Zelvar::ArticleInstance* instance = Selected(_selectionScript)) {
        currentLink = BuildDirectLink(*instance, _urlBase);
        queryString = currentLink.substr(std::min(_urlBase.size(), currentLink.size()));
    }
}

std::string GetDirectLink::GetCurrentConfigLinkAsString() const {
    const Zelvar::ArticleInstance* instance = Selected(_selectionScript);
    return instance ? BuildDirectLink(*instance, _urlBase) : std::string();
}

void GetDirectLink::RequestShareLink(std::function<void(const ShortLinkResult&)> onDone) const {
    const std::string link = GetCurrentConfigLinkAsString();
    if (link.empty()) {
        engine::log::error("[GetDirectLink] no article instance selected: nothing to share");
        if (onDone) {
            onDone({{}, false, "no article selected"});
        }
        return;
    }
    ShortLinkClient::Shorten(_sShortLinkService, link, std::move(onDone), _fShortLinkTimeout);
}

void GetDirectLink::onUpdate() {
    GetCurrentConfigAsLink();
}

std::string GetDirectLinkAR::currentLink() {
    Zelvar::ArticleInstance* instance = Selected(_selectionScript);
    const std::string link = instance ? BuildDirectLink(*instance, _urlBase) : std::string();
    if (link.empty()) {
        engine::log::error("No Article Instance Selected");
        return kNothingSelected;
    }
    queryString = link.substr(std::min(_urlBase.size(), link.size()));
    return link;
}

void GetDirectLinkAR::EvalSelection(engine::SceneObject* go) {
    ToggleButtons(go != nullptr && Selected(_selectionScript) != nullptr);
}

void GetDirectLinkAR::HandleSelectionChanged(AR::GetSceneObject&, engine::SceneObject* go) {
    EvalSelection(go);
}

void GetDirectLinkAR::onEnable() {
    ToggleButtons(false);
    Follow();
}

void GetDirectLinkAR::onStart() {
    Follow();
}

void GetDirectLinkAR::Follow() {
    if (_selectionListener == 0 && _selectionScript) {
        _followed = _selectionScript;
        _selectionListener = _selectionScript->_onSelectionChanged.addListener(
            [this](AR::GetSceneObject& sender, engine::SceneObject* go) {
                HandleSelectionChanged(sender, go);
            });
    }
}

void GetDirectLinkAR::onDestroy() {
    if (_followed && _selectionListener != 0) {
        _followed->_onSelectionChanged.removeListener(_selectionListener);
    }
    _selectionListener = 0;
}

bool Request3DButtonScript::Request3DFiles() {
    const std::string link = _getDirectLinkAR ? _getDirectLinkAR->currentLink() : std::string();
    if (link.empty() || link == GetDirectLinkAR::kNothingSelected) {
        engine::log::error("Request3DButtonScript wasn't able to acquire a proper url!");
        return false;
    }
    url = link;
    return engine::openUrl(engine::HttpClient::escapeUrl(link)).ok();
}

} // namespace Brenvik::Sharing
