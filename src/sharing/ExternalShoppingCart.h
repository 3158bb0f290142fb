#pragma once
// Hands the configured article to the external web shop's cart, in the way the deployment
// chooses (_mode), and tells the caller how it went.
//
//     cart._mode = EExternalShoppingCartMode::ExternalURL;
//     cart._uriBuilder = {URIBuilder::EURIProtocol::HTTPS, URIBuilder::EPath::None,
//                         "shop.example.invalid/{0}/cart"};   // {0}: the language id
//     cart.AddToCart(&instance, [](ExternalShoppingCart*, const ExternalCommunicationResult& r) {
//         if (r.HasError()) show(r.Message);
//     });
//
// ExternalURL: asks the shop's service whether it knows the article (GET, or a form POST with
// Basic authentication when _bUseAuth is set) at URLCart + "?prodId=<configuration id>&sku=<SKU
// options>&redirect=0"; an answer without the text "error" opens the same address with
// redirect=1 in the browser. ExternalCall: calls the host page's "cartAdd" function
// (engine/platform/HostPage.h). SimpleURL: opens the article's own shop address. DebugOnly: only
// logs.
//
// Every outcome is a value: no connection, an HTTP error status and a time-out give
// NoConnection with the cause, an answer with "error" gives ArticleInvalid with the shop's text;
// the browser opens only after success. Query values are percent-encoded one by one, so a SKU
// with "&", "=" or "#" cannot add or end a parameter. The credential (_sAuth, user:password)
// goes into the Authorization header only, never into a log, and only over https or to this
// machine: over plain http to another host the request is refused.
//
// A successful hand-over (ExternalURL, ExternalCall) also tells the embedding page the event
// "cart" with {"sku": the SKU options, "id": the configuration id}.
//
// Picture and link, for shops whose endpoint takes them (each off by default, and then the
// request is exactly as above):
//   _bSendThumbnail  a JPEG of the article as the current camera shows it (drawn off screen at
//                    _iThumbnailWidth x _iThumbnailHeight through the renderer the app installs,
//                    engine/gpu/ScreenCapture.h), as the data URL "data:image/jpeg;base64,..."
//   _bSendLink       the direct link that reopens exactly this configuration (GetDirectLink.h),
//                    on _sLinkBase, or on the configuration's share address when that is empty
// ExternalURL sends them as the fields "thumbnail" and "link" of an
// application/x-www-form-urlencoded POST body (the query stays the same), which any form
// handler reads and whose thumbnail an <img src> shows as it is:
//     POST /en/cart?prodId=1101&sku=...&redirect=0
//     link=https%3A%2F%2Fshare...&thumbnail=data%3Aimage%2Fjpeg%3Bbase64%2C%2F9j%2F4AAQ...
// ExternalCall passes them as the fourth and fifth arguments of cartAdd (an empty text for one
// that is off), and the "cart" event's detail carries them as "link" and "thumbnail". When one
// cannot be made (no camera or renderer, no share address) the hand-over goes on without it and
// the cause is logged as a warning.
//
// Results arrive in a later frame (ExternalURL) or inside the call (the other modes). The caller
// gets its result also when the cart is destroyed meanwhile (the sender is then null).

#include "BFileIO/URIBuilder.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/scene/BoundEvent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Brenvik::AR {
class GetSceneObject;
}
namespace Brenvik::Zelvar {
class ArticleInstance;
class ArticleSKUReference;
} // namespace Brenvik::Zelvar

namespace Brenvik::Sharing {

enum class EExternalShoppingCartMode : std::int32_t {
    Unset = 0,
    ExternalURL = 1,
    ExternalCall = 2,
    SimpleURL = 3,
    DebugOnly = 4,
};
ENGINE_REFLECT_ENUM(EExternalShoppingCartMode, Unset, ExternalURL, ExternalCall, SimpleURL,
                    DebugOnly);

enum class EExternalShoppingCartResultCode : std::int32_t {
    Success = 0,
    Unknown = 1,
    NoConnection = 2,
    ArticleInvalid = 3,
    ArticleUnavailable = 4,
    ArticleIncomplete = 5,
};
ENGINE_REFLECT_ENUM(EExternalShoppingCartResultCode, Success, Unknown, NoConnection, ArticleInvalid,
                    ArticleUnavailable, ArticleIncomplete);

class ExternalCommunicationResult {
public:
    ExternalCommunicationResult(std::int32_t code, std::string message)
        : Code(code), Message(std::move(message)) {}
    ExternalCommunicationResult(EExternalShoppingCartResultCode code, std::string message)
        : ExternalCommunicationResult(static_cast<std::int32_t>(code), std::move(message)) {}

    bool HasError() const { return Code != 0; }

    std::int32_t Code;
    std::string Message;
};

class ExternalShoppingCart;

// (sender or null when it is gone, result)
using DelegateExternalCommunicationResultArgument =
    std::function<void(ExternalShoppingCart*, const ExternalCommunicationResult&)>;

class ExternalShoppingCart : public engine::Component {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    const char* typeName() const override { return "ExternalShoppingCart"; }

    // What goes with the article besides its SKU, as the settings ask (empty: not sent).
    struct Extras {
        std::string link;
        std::string thumbnail; // a data URL
        bool empty() const { return link.empty() && thumbnail.empty(); }
    };

    // The selected article of _getSceneObject, without a callback.
    void AddToCart();
    void AddToCart(Zelvar::ArticleInstance* articleInstance,
                   DelegateExternalCommunicationResultArgument onDone);

    // prodId, sku, redirect ("1" or "0").
    static Parameters GetExternalURLData(const Zelvar::ArticleSKUReference& articleSKUReference,
                                         bool redirect);
    // "?" name=value "&" ..., each value percent-encoded.
    static std::string QueryText(const Parameters& parameters);

    void AddToCartExternalURL(const std::string& urlBase, const Parameters& parameterValidateGET,
                              const Parameters& parameterValidatePOST,
                              const Parameters& parameterGET,
                              DelegateExternalCommunicationResultArgument onDone,
                              const Zelvar::ArticleSKUReference& articleSKUReference,
                              const Extras& extras = {});
    void AddToCartExternalURLSimple(Zelvar::ArticleInstance& articleInstance,
                                    DelegateExternalCommunicationResultArgument onDone);
    void AddToCartExternalCall(const std::string& externalFunction,
                               const Zelvar::ArticleSKUReference& articleSKUReference,
                               DelegateExternalCommunicationResultArgument onDone,
                               const Extras& extras = {});

    // The picture and link of the instance as the settings ask for them; what cannot be made is
    // left empty, with a logged warning.
    Extras ExtrasFor(Zelvar::ArticleInstance& articleInstance);
    // The article as the current camera shows it, as a JPEG data URL; none, with the cause in
    // *error, when nothing can draw it.
    std::optional<std::string> Thumbnail(std::string* error = nullptr);
    void AddToCartDebugOnly(const Zelvar::ArticleSKUReference& articleSKUReference,
                            DelegateExternalCommunicationResultArgument onDone);

    // Sets the service address (a format text: {0} stands for the language id).
    void SetURI(const std::string& uri) { _uriBuilder.Parse(uri); }
    // The service address with {0} replaced by the current language id.
    std::string URLCart() const;
    bool UseAuth() const { return _bUseAuth; }
    const std::string& Auth() const { return _sAuth; }

    // Set in the scene.
    EExternalShoppingCartMode _mode = EExternalShoppingCartMode::Unset;
    BFileIO::URIBuilder _uriBuilder;
    bool _bUseAuth = false;
    std::string _sAuth; // user:password; a deployment setting
    float _fRequestTimeoutSeconds = 30.0f;
    bool _bSendThumbnail = false;
    int _iThumbnailWidth = 320;
    int _iThumbnailHeight = 240;
    int _iThumbnailQuality = 85; // JPEG, 1 to 100
    bool _bSendLink = false;
    std::string _sLinkBase; // empty: the configuration's share address
    engine::BoundEvent<> _onSuccessGlobal;
    engine::Ref<AR::GetSceneObject> _getSceneObject;
};

} // namespace Brenvik::Sharing
