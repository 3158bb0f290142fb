#pragma once
// The link builders of the configurator: the link of the selected article's configuration (see
// URLFunctions for its form), kept up to date for the view (GetDirectLink), built on demand for
// the AR view (GetDirectLinkAR), and opened as the request page for the article's 3D files
// (Request3DButtonScript).
//
//     getDirectLink._urlBase = "https://links.example.invalid/";
//     std::string link = getDirectLink.GetCurrentConfigLinkAsString(); // "" without a selection
//     getDirectLink.RequestShareLink([](const ShortLinkResult& r) { share(r.link); });
//
// With a short-link service set (_sShortLinkService), RequestShareLink asks it for a short
// address and falls back to the direct link (ShortLinkClient). The copyable text fields of the
// view are the UI's; it reads currentLink.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "sharing/ShortLinkClient.h"

#include <functional>
#include <string>

namespace engine {
class SceneObject;
}
namespace Brenvik::AR {
class GetSceneObject;
}
namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace Brenvik::Sharing {

// The short link of an instance's current configuration with this base; empty when the
// instance has no current configuration.
std::string BuildDirectLink(const Zelvar::ArticleInstance& articleInstance,
                            const std::string& urlBase);

class GetDirectLink : public engine::Component {
public:
    const char* typeName() const override { return "GetDirectLink"; }

    // Builds the link of the selected article into queryString and currentLink; nothing
    // without a selection.
    void GetCurrentConfigAsLink();
    // Builds and returns the link without touching the state; empty without a selection.
    std::string GetCurrentConfigLinkAsString() const;
    // The link to share: shortened by the service when one is set and answers, otherwise the
    // direct link. Without a selection the result has an empty link and an error.
    void RequestShareLink(std::function<void(const ShortLinkResult&)> onDone) const;

    // Set in the scene.
    engine::Ref<AR::GetSceneObject> _selectionScript;
    std::string _urlBase;
    std::string _sShortLinkService;   // empty: links are shared as they are
    float _fShortLinkTimeout = 10.0f; // seconds

    std::string queryString;
    std::string currentLink;

protected:
    // Follows the selected article's configuration.
    void onUpdate() override;
};

class GetDirectLinkAR : public engine::Component {
public:
    const char* typeName() const override { return "GetDirectLinkAR"; }

    // The link of the selected article; "NothingSelected", with a logged error, without one.
    std::string currentLink();
    // Whether the buttons that need a selected article are interactive (the UI follows it).
    bool ButtonsInteractable() const { return _bButtonsInteractable; }
    void ToggleButtons(bool enable) { _bButtonsInteractable = enable; }
    void EvalSelection(engine::SceneObject* go);
    void HandleSelectionChanged(AR::GetSceneObject& sender, engine::SceneObject* go);

    static constexpr const char* kNothingSelected = "NothingSelected";

    engine::Ref<AR::GetSceneObject> _selectionScript;
    std::string _urlBase;
    std::string queryString;

protected:
    // Follows the selection from the first of these that has the selection component.
    void onEnable() override;
    void onStart() override;
    void onDestroy() override;

private:
    void Follow();

    bool _bButtonsInteractable = false;
    engine::Ref<AR::GetSceneObject> _followed;
    engine::ListenerId _selectionListener = 0;
};

class Request3DButtonScript : public engine::Component {
public:
    const char* typeName() const override { return "Request3DButtonScript"; }

    // Opens the AR link builder's link in the browser; false, with a logged error, when there
    // is no link to open.
    bool Request3DFiles();

    engine::Ref<GetDirectLinkAR> _getDirectLinkAR;
    std::string url; // the last link opened
};

} // namespace Brenvik::Sharing
